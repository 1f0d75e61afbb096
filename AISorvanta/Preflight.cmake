# The processing-step rule and its report actors.
target_sources(AISorvanta PRIVATE
    private/Visitors/ReportActors.cpp
)
