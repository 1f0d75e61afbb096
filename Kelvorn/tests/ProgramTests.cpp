#include "Kelvorn/Program.h"

#include "Kelvorn/tests/Support/PdfChecks.h"
#include "Kelvorn/tests/Support/TestPdf.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
    std::string errors; // standard error
    // The output lines that the program itself writes, a progress line rewritten in place counting as a line
    // of its own (log lines of the console appender left out).
    Strings lines() const
    {
        std::string text = output;
        std::replace(text.begin(), text.end(), '\r', '\n');
        Strings result;
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
            if (line.find(" com.nimbrel.") == std::string::npos) result.push_back(line);
        return result;
    }
    bool has(std::string const& line) const
    {
        Strings const all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool logged(std::string const& text) const { return output.find(text) != std::string::npos; }
    // The program's own lines that do not show the progress, in order.
    Strings messageLines() const
    {
        Strings result;
        for (auto const& line : lines())
            if (line.rfind("Processed : ", 0) != 0) result.push_back(line);
        return result;
    }
};

// A run of the built program that has started and is not yet waited for.
struct StartedRun {
    pid_t child = -1;
    int output = -1; // the reading end of its standard output
    int errors = -1; // its standard error: an unlinked file, or the reading end of a pipe
    bool errorsArePipe = false;
};

// How a run is started besides its arguments.
struct RunSettings {
    // A file size limit for the program alone, which then starts with SIGXFSZ at its default action.
    std::optional<rlim_t> fileSizeLimit;
    // Run as the user and group 65534 ("nobody") when started by the superuser.
    bool asOtherUserWhenSuperuser = false;
    // The program to run; the built one when empty.
    fs::path program;
    // Standard error a pipe that the run reads as it comes, as a job that captures it, instead of a file.
    bool errorsThroughPipe = false;
};

// Starts the built program in `folder` with standard input closed to it.
StartedRun startKelvorn(fs::path const& folder, Strings const& arguments, RunSettings const& settings = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    // Prepared before the fork: the child only calls what is safe there.
    std::string program = settings.program.empty() ? std::string(KELVORN_BINARY) : settings.program.string();
    Strings copies = arguments;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    bool const otherUser = settings.asOtherUserWhenSuperuser && geteuid() == 0;
    // Standard error goes to a pipe, or to a file that is already unlinked: it lives as long as the run's
    // descriptor.
    int errorFile = -1;
    int errorPipe[2] = {-1, -1};
    if (settings.errorsThroughPipe) {
        if (pipe2(errorPipe, O_CLOEXEC) != 0) {
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            return {};
        }
        errorFile = errorPipe[0];
    } else {
        Testing::TemporaryFolder const errorFolder;
        fs::path const errors = errorFolder / "stderr";
        errorFile = open(errors.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        unlink(errors.c_str());
    }
    pid_t const child = fork();
    if (child == 0) {
        // A program that hangs goes with the test that the test runner ends for taking too long.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(settings.errorsThroughPipe ? errorPipe[1] : errorFile, STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        int const nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        if (settings.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit const limit{*settings.fileSizeLimit, *settings.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        gid_t const nobody = 65534;
        if (otherUser && (setgroups(1, &nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(127);
        // Entered as the user who runs the program: the superuser would enter a folder closed to that user.
        if (chdir(folder.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    return {child, pipeEnds[0], errorFile, settings.errorsThroughPipe};
}

// Collects the standard output of a started run until it ends.
ProgramRun finishKelvorn(StartedRun const& started)
{
    ProgramRun run;
    if (started.child < 0) return run;
    char buffer[4096];
    ssize_t got;
    // Every pipe is read as its bytes come, so that none fills up while another is waited on.
    std::vector<std::pair<int, std::string*>> pipes{{started.output, &run.output}};
    if (started.errorsArePipe) pipes.emplace_back(started.errors, &run.errors);
    while (!pipes.empty()) {
        std::vector<pollfd> polled;
        for (auto const& [fd, text] : pipes) polled.push_back({fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0) continue;
            got = read(polled[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                pipes[i].second->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            close(polled[i].fd);
            pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    int status = 0;
    waitpid(started.child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (started.errors >= 0 && !started.errorsArePipe) {
        lseek(started.errors, 0, SEEK_SET);
        while ((got = read(started.errors, buffer, sizeof buffer)) > 0) run.errors.append(buffer, static_cast<std::size_t>(got));
        close(started.errors);
    }
    return run;
}

ProgramRun runKelvorn(fs::path const& folder, Strings const& arguments, RunSettings const& settings = {})
{
    return finishKelvorn(startKelvorn(folder, arguments, settings));
}

class KelvornProgram : public testing::Test {
protected:
    void SetUp() override
    {
        Testing::writeFileBytes(mFolder / "empty.json", "{}");
        Testing::writeFileBytes(mFolder / "none.json", R"({"commands": []})");
        Testing::writeFileBytes(mFolder / "broken.json", "{");
        Testing::writeFileBytes(mFolder / "nolayers.json", R"({"commands": [{"id": "processingSteps"}]})");
        Testing::writeFileBytes(mFolder / "a.pdf", "not opened by these runs");
        Testing::writeFileBytes(mFolder / "quiet.properties", "log4j.rootLogger=OFF\n");
        fs::create_directory(mFolder / "folder");
        // Names the path rules refuse, though legal on the disk.
        fs::create_directory(mFolder / "fold:er");
        Testing::writeFileBytes(mFolder / "a:b.pdf", "not opened by these runs");
    }

    ProgramRun run(Strings const& arguments, std::optional<rlim_t> fileSizeLimit = {}) const
    {
        RunSettings settings;
        settings.fileSizeLimit = fileSizeLimit;
        return runKelvorn(mFolder.path(), arguments, settings);
    }

    Testing::TemporaryFolder mFolder;
};

TEST_F(KelvornProgram, AStepThatCannotBeWrittenIsAWarningOnTheConsole)
{
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "carton.pdf");
    Testing::writeFileBytes(mFolder / "nul.json", R"({"commands": [{"id": "processingSteps", "layers": [
        {"name": "Crease", "group": "Struct\u0000ural"}, {"name": "Die cut", "group": "Structural"}]}]})");
    std::string const before = Testing::readFileBytes(mFolder / "carton.pdf");
    ProgramRun const result = run({"SorvantaToPDF", "-commands=nul.json", "carton.pdf"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.has("WARNING: Processing step of layer Crease holds a NUL character and was not written"))
        << result.output;
    // The other layer is still written.
    EXPECT_GT(Testing::readFileBytes(mFolder / "carton.pdf").size(), before.size());
}

TEST_F(KelvornProgram, WithoutCommandWarnsAndSucceeds)
{
    for (Strings const& arguments : {Strings{}, Strings{"-verbose", "a.pdf"}, Strings{"sorvantatopdf"}}) {
        ProgramRun const result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "WARNING: No command found\n");
    }
}

TEST_F(KelvornProgram, ExitCodeTellsWhetherTheCommandsReportedFailures)
{
    struct Case {
        Strings arguments;
        int exitCode;
        Strings expectedLines;
    };
    std::vector<Case> const cases = {
        {{"SorvantaToPDF", "-commands=empty.json", "a.pdf"}, 0, {"WARNING: No commands found"}},
        {{"SorvantaToPDF", "-commands:none.json", "missing.pdf"}, 2, {"ERROR: File not found - missing.pdf"}},
        {{"SorvantaToPDF", "a.pdf"}, 2, {"ERROR: Sorvanta commands not specified"}},
        {{"SorvantaToPDF", "-commands=nowhere.json", "a.pdf"}, 2, {"ERROR: Sorvanta commands file nowhere.json not found"}},
        {{"SorvantaToPDF", "-commands", "none.json", "a.pdf"},
         2,
         {"ERROR: No Sorvanta commands file given: write -commands=FILE"}},
        // A commands file that cannot be used is reported, naming it and what is wrong, and ends the program with 1.
        {{"SorvantaToPDF", "-commands=nolayers.json", "a.pdf"},
         1,
         {"ERROR: Sorvanta commands file nolayers.json is not valid: commands[0].layers is missing"}},
        // A plain argument before the command word belongs to no command.
        {{"a.pdf", "SorvantaToPDF", "-commands=none.json"}, 2, {"WARNING: No files found"}},
        {{"SorvantaToPDF", "-commands=none.json", "nothing*.pdf"}, 2, {"WARNING: No files found"}},
        // A folder must be written with the trailing "/"; without it, the message says so.
        {{"SorvantaToPDF", "-commands=none.json", "folder"},
         2,
         {"ERROR: folder is a folder: write folder/ to tag the PDF files in it"}},
        {{"SorvantaToPDF", "-commands=none.json", "fold:er"},
         2,
         {"ERROR: fold:er is a folder: write fold:er/ to tag the PDF files in it"}},
        // A file or a missing folder written as a folder is named as typed.
        {{"SorvantaToPDF", "-commands=none.json", "a.pdf/", "a:b.pdf/", "bad\xFF/"},
         2,
         {"ERROR: File not found - a.pdf/", "ERROR: File not found - a:b.pdf/", "ERROR: File not found - bad\xFF/"}},
        // A missing log configuration is reported and the command still runs.
        {{"-logconfig=missing.properties", "SorvantaToPDF", "-commands=empty.json", "a.pdf"},
         0,
         {"WARNING: Config missing.properties file not found", "WARNING: No commands found"}},
    };
    for (auto const& c : cases) {
        ProgramRun const result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << testing::PrintToString(c.arguments) << result.output;
        for (auto const& line : c.expectedLines)
            EXPECT_TRUE(result.has(line)) << line << "\n" << result.output;
    }
}

TEST_F(KelvornProgram, RunsCommandsInOrderAndStopsAtAnException)
{
    ProgramRun const both = run({"SorvantaToPDF", "a.pdf", "SorvantaToPDF", "-commands=none.json", "missing.pdf"});
    EXPECT_EQ(both.exitCode, 2);
    Strings const lines = both.lines();
    auto const first = std::find(lines.begin(), lines.end(), "ERROR: Sorvanta commands not specified");
    auto const second = std::find(lines.begin(), lines.end(), "ERROR: File not found - missing.pdf");
    EXPECT_TRUE(first != lines.end() && second != lines.end() && first < second) << both.output;

    // A commands file that is no JSON: one error line naming the file and the place, no progress, no log line,
    // and the next command does not run.
    ProgramRun const stopped = run({"SorvantaToPDF", "-commands=broken.json", "a.pdf", "SorvantaToPDF", "a.pdf"});
    EXPECT_EQ(stopped.exitCode, 1) << stopped.output;
    EXPECT_EQ(stopped.output.rfind("ERROR: Sorvanta commands file broken.json is not valid: parse error at line 1, "
                                   "column 2: ",
                                   0),
              0u)
        << stopped.output;
    EXPECT_EQ(stopped.messageLines().size(), 1u) << stopped.output;
    EXPECT_FALSE(stopped.logged("Processed")) << stopped.output;
}

TEST_F(KelvornProgram, AFileThatIsNoPDFIsOneLineNamingItAndWhyWithTheReasonLoggedOnlyWhenAsked)
{
    // a.pdf is no PDF: one console line, no log line, unless a log configuration asks for the trace.
    ProgramRun const plain = run({"SorvantaToPDF", "-commands=none.json", "a.pdf"});
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_EQ(plain.messageLines(), (Strings{"Started : ", "ERROR: Could not open file - a.pdf: can't find startxref", "Finished : "}))
        << plain.output;
    EXPECT_FALSE(plain.logged("com.nimbrel")) << plain.output;
    Testing::writeFileBytes(mFolder / "trace.properties", "log4j.rootLogger=TRACE, out\n"
                                                          "log4j.appender.out=org.apache.log4j.ConsoleAppender\n"
                                                          "log4j.appender.out.layout=org.apache.log4j.PatternLayout\n"
                                                          "log4j.appender.out.layout.ConversionPattern=%p %c - %m%n\n");
    ProgramRun const traced = run({"-logconfig=trace.properties", "SorvantaToPDF", "-commands=none.json", "a.pdf"});
    EXPECT_EQ(traced.exitCode, 2);
    EXPECT_TRUE(traced.has("ERROR: Could not open file - a.pdf: can't find startxref")) << traced.output;
    EXPECT_TRUE(traced.logged("TRACE com.nimbrel.kelvorn - Can't open ")) << traced.output;
}

// A log configuration in a folder whose name is not ASCII or holds a ":", and layer names outside ASCII.
TEST_F(KelvornProgram, TraceLoggingKeepsEveryTextOutsideASCII)
{
    Testing::writeFileBytes(mFolder / "steps.json", R"({"commands": [{"id": "processingSteps", "layers": [)"
                                                    R"({"name": "Cut\uffff", "group": "Structural", "type": "Cutting"},)"
                                                    R"({"name": "Lack \u2713", "group": "Fin\u0000ishing"}]}]})");
    for (std::string const folder : {"Auftr\xC3\xA4ge", "Log 12:30"}) {
        SCOPED_TRACE(folder);
        // "Cut" and U+FFFF, which must not end a log line badly; "Lack" and U+2713, whose step holds a NUL.
        Testing::layered({Testing::groupDictionary("<FEFF004300750074FFFF>"),
                          Testing::groupDictionary("<FEFF004C00610063006B00202713>")})
            .write(mFolder / "carton.pdf");
        fs::create_directory(mFolder / folder);
        Testing::writeFileBytes(mFolder / folder / "trace.properties",
                                "log4j.rootLogger=TRACE, out\n"
                                "log4j.appender.out=org.apache.log4j.ConsoleAppender\n"
                                "log4j.appender.out.layout=org.apache.log4j.PatternLayout\n"
                                "log4j.appender.out.layout.ConversionPattern=%p %c - %m%n\n");
        ProgramRun const result =
            run({"-logconfig=" + folder + "/trace.properties", "SorvantaToPDF", "-commands=steps.json", "carton.pdf"});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(result.logged("\nTRACE com.nimbrel.kelvorn - Updating OCG Cut\xEF\xBF\xBF\n")) << result.output;
        EXPECT_TRUE(result.logged("\nWARN com.nimbrel.kelvorn - Skipping OCG Lack \xE2\x9C\x93: a processing step "
                                  "holds a NUL character\n"))
            << result.output;
        EXPECT_NE(Testing::readFileBytes(mFolder / "carton.pdf").find("/GTS_ProcStepsType /Cutting"),
                  std::string::npos);
    }

    // The basic console configuration, without a log configuration, writes UTF-8 as well.
    ProgramRun const basic = run({"SorvantaToPDF", "-commands=steps.json", "carton.pdf"});
    EXPECT_EQ(basic.exitCode, 0) << basic.output;
    EXPECT_TRUE(basic.logged(" - Skipping OCG Lack \xE2\x9C\x93: a processing step holds a NUL character\n"))
        << basic.output;
}

// The last line of a text (without its line end).
std::string lastLine(std::string const& text)
{
    std::string const lines = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    return lines.substr(lines.rfind('\n') == std::string::npos ? 0 : lines.rfind('\n') + 1);
}

// Logging is diagnostics: a log configuration that log4cxx refuses or that would crash it, one too large to read,
// and an appender that fails while writing (past the file size limit, or on /dev/full) are told on standard
// error, and the job is done all the same.
TEST_F(KelvornProgram, ALogConfigurationThatCannotBeUsedIsToldAndTheJobIsStillDone)
{
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", mFolder / "steps.json");
    std::string const appender = "log4j.appender.";
    std::string const fileAppender = "log4j.rootLogger=TRACE, F\n" + appender + "F=org.apache.log4j.FileAppender\n" +
                                     appender + "F.layout=org.apache.log4j.SimpleLayout\n";
    rlim_t const limit = 64 * 1024;
    struct Row {
        std::string configuration;
        std::string told; // the start of standard error's last line
        bool fullLog = false; // the log file is past the file size limit the program runs under
    };
    std::string const notUsed = "Log configuration log.properties not used: ";
    Row const rows[] = {
        {fileAppender + appender + "F.File=kelvorn.log\n" + appender + "F.Encoding=bogus\n",
         notUsed + "log4cxx refused it: bogus; logging to the console"},
        {"log4j.rootLogger=INFO, S\n" + appender + "S=org.apache.log4j.net.SyslogAppender\n",
         notUsed + "the appender S has no layout; logging to the console"},
        {"log4j.rootLogger=OFF\n#" + std::string(2 * 1024 * 1024, 'x') + "\n",
         notUsed + "larger than 1048576 bytes; logging to the console"},
        // A device is written to as log4cxx writes to it: every write to this one fails.
        {fileAppender + appender + "F.File=/dev/full\n",
         "A log message could not be written: IO Exception : status code = 28(No space left on device)"},
        // Every write fails: the log is past the file size limit.
        {fileAppender + appender + "F.File=kelvorn.log\n", "A log message could not be written: ", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.told);
        fs::remove(mFolder / "carton.pdf");
        fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "carton.pdf");
        auto const untagged = fs::file_size(mFolder / "carton.pdf");
        Testing::writeFileBytes(mFolder / "log.properties", row.configuration);
        Testing::writeFileBytes(mFolder / "kelvorn.log", row.fullLog ? std::string(limit + 1, 'x') : "");
        ProgramRun const result = run({"-logconfig=log.properties", "SorvantaToPDF", "-commands=steps.json", "carton.pdf"},
                                      row.fullLog ? std::optional<rlim_t>(limit) : std::nullopt);
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        EXPECT_EQ(result.messageLines(), (Strings{"Started : ", "Finished : "})) << result.output;
        // Told once, on the last line (log4cxx may have said what it found before).
        EXPECT_EQ(lastLine(result.errors).rfind(row.told, 0), 0u) << result.errors;
        EXPECT_EQ(result.errors.find(row.told), result.errors.rfind(row.told)) << result.errors;
        EXPECT_GT(fs::file_size(mFolder / "carton.pdf"), untagged);
    }
}

// Configurations as log4j users write them, XML and properties, that log4cxx would crash or hang on or that
// would change letters: each ends in its refusal or in "Weiß" written as it is, and the PDF is tagged.
TEST_F(KelvornProgram, NoLogConfigurationCrashesOrHangsTheJobOrChangesALetter)
{
    ASSERT_EQ(mkfifo((mFolder / "pipe.log").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((mFolder / "pipe.xml").c_str(), 0600), 0);
    // log4cxx opens "fi\fo" for a File written "fi\\fo", and the file a rolling policy's pattern yields today.
    ASSERT_EQ(mkfifo((mFolder / "fi\\fo").c_str(), 0600), 0);
    std::string const rolled = "roll-" + Testing::today() + ".log";
    ASSERT_EQ(mkfifo((mFolder / rolled).c_str(), 0600), 0);
    fs::create_directory(mFolder / "config.properties");
    fs::create_symlink("loop.properties", mFolder / "loop.properties");
    Testing::writeFileBytes(mFolder / "steps.json", R"({"commands": [{"id": "processingSteps", "layers": [)"
                                                    R"({"name": "Wei\u00df", "group": "Structural", "type": "Cutting"}]}]})");
    std::string const xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                 "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n";
    std::string const xmlEnd = "  <root><priority value=\"trace\"/><appender-ref ref=\"A\"/></root>\n"
                               "</log4j:configuration>\n";
    std::string const pattern = "<layout class=\"org.apache.log4j.PatternLayout\">"
                                "<param name=\"ConversionPattern\" value=\"%m%n\"/></layout>";
    // Asynchronous appenders held `depth` deep, the outermost "A", the innermost holding F, C and `more`.
    auto const asyncDeep = [](int depth, std::string const& more = "") {
        std::string appenders;
        std::string held = "<appender-ref ref=\"F\"/><appender-ref ref=\"C\"/>" + more;
        for (int level = depth; level >= 1; --level) {
            std::string const name = level == 1 ? "A" : "A" + std::to_string(level);
            appenders += "  <appender name=\"" + name + "\" class=\"org.apache.log4j.AsyncAppender\">" + held +
                         "</appender>\n";
            held = "<appender-ref ref=\"" + name + "\"/>";
        }
        return appenders;
    };
    std::string const async = asyncDeep(1);
    std::string const console = "  <appender name=\"C\" class=\"org.apache.log4j.ConsoleAppender\">" + pattern +
                                "</appender>\n";
    auto const fileTo = [&](std::string const& target, std::string const& layout) {
        return "  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">\n    <param name=\"File\" value=\"" +
               target + "\"/>" + layout + "</appender>\n";
    };
    std::string const syslog = "org.apache.log4j.net.SyslogAppender";
    std::string const appender = "log4j.appender.";
    // F, to kelvorn.log, whose error handler names `backup` as its backup appender; B, to pipe.log.
    auto const withBackup = [&](std::string const& backup) {
        return fileTo("kelvorn.log", "<errorHandler class=\"org.apache.log4j.varia.FallbackErrorHandler\">"
                                     "<appender-ref ref=\"" + backup + "\"/></errorHandler>" + pattern) +
               "  <appender name=\"B\" class=\"org.apache.log4j.FileAppender\">\n"
               "    <param name=\"File\" value=\"pipe.log\"/>" + pattern + "</appender>\n";
    };
    struct Row {
        std::string name;   // the configuration's file
        std::string content; // written unless empty
        std::string told;        // standard error's last line after "Log configuration <name> not used: "; empty: used
        std::string inFile = {}; // a line kelvorn.log holds afterwards; empty: it stays empty
        bool onConsole = false; // "Weiß" logged on the console
        int runs = 1;           // in each locale: a crash at the program's end may show in some runs only
        std::string onErrors = {}; // a line standard error holds; empty: nothing but what is told
    };
    auto const fileAppender = [&](std::string const& name, std::string const& target) {
        return appender + name + "=org.apache.log4j.FileAppender\n" + appender + name + ".File=" + target + "\n" +
               appender + name + ".layout=org.apache.log4j.PatternLayout\n" + appender + name +
               ".layout.ConversionPattern=%m%n\n";
    };
    std::string const logged = "Updating OCG Wei\xC3\x9F\n";
    std::string const fileAndConsole = xmlStart + fileTo("kelvorn.log", pattern) + console;
    // D holds its lines until it is closed, and every write to its device fails: only logging shut down as the
    // program ends writes them and tells the failure. Left to log4cxx's own teardown at exit, D is closed
    // untold, or an asynchronous appender still at work crashes the program.
    std::string const heldBack = "  <appender name=\"D\" class=\"org.apache.log4j.FileAppender\">\n"
                                 "    <param name=\"File\" value=\"/dev/full\"/><param name=\"BufferedIO\" "
                                 "value=\"true\"/><param name=\"BufferSize\" value=\"1048576\"/>" +
                                 pattern + "</appender>\n";
    std::string const heldBackWritten = "log4cxx: Could not close writer for WriterAppender named D\n";
    Row const rows[] = {
        {"async.xml", fileAndConsole + async + xmlEnd, "", logged, true},
        {"utf16.xml", Testing::inUTF16(fileAndConsole + async + xmlEnd, false, true), "", logged, true},
        {"Conf.XML", fileAndConsole + async + xmlEnd, "", logged, true},
        // Logging is shut down as the program ends: every line written, and no crash on the way out.
        {"async-3.xml", fileAndConsole + heldBack + asyncDeep(3, "<appender-ref ref=\"D\"/>") + xmlEnd, "", logged,
         true, 3, heldBackWritten},
        {"async-5.xml", fileAndConsole + heldBack + asyncDeep(5, "<appender-ref ref=\"D\"/>") + xmlEnd, "", logged,
         true, 3, heldBackWritten},
        {"syslog.xml",
         xmlStart + "  <appender name=\"S\" class=\"" + syslog + "\"/>\n" + console +
             "  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\"><appender-ref ref=\"S\"/>"
             "<appender-ref ref=\"C\"/></appender>\n" + xmlEnd,
         "the appender S has no layout"},
        {"syslog.properties", "log4j.rootLogger=INFO, S\n" + appender + "S=" + syslog + " \n",
         "the appender S has no layout"},
        {"fifo.xml", xmlStart + fileTo("pipe.log", pattern) + console + async + xmlEnd,
         "line 4: the log file pipe.log is a FIFO that no one reads"},
        {"fifo-backslashes.xml", xmlStart + fileTo("fi\\\\fo", pattern) + console + async + xmlEnd,
         "line 4: the log file fi\\fo is a FIFO that no one reads"},
        {"fifo.properties",
         "log4j.rootLogger=TRACE, F\n" + appender + "F=org.apache.log4j.DailyRollingFileAppender\n" + appender +
             "F.File=pipe.log\n" + appender + "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: the log file pipe.log is a FIFO that no one reads"},
        {"fifo-rolling.properties",
         "log4j.rootLogger=TRACE, R\n" + appender + "R=org.apache.log4j.rolling.RollingFileAppender\n" + appender +
             "R.rollingPolicy=org.apache.log4j.rolling.TimeBasedRollingPolicy\n" + appender +
             "R.rollingPolicy.FileNamePattern=roll-%d{yyyy-MM-dd}.log\n" + appender +
             "R.layout=org.apache.log4j.SimpleLayout\n",
         "line 4: the log file " + rolled + " is a FIFO that no one reads"},
        {"fifo-daily.properties",
         "log4j.rootLogger=TRACE, R\n" + appender + "R=org.apache.log4j.DailyRollingFileAppender\n" + appender +
             "R.datePattern='roll-'yyyy-MM-dd'.log'\n" + appender + "R.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: the log file " + rolled + " is a FIFO that no one reads"},
        // An error handler's backup appender is made with the appender that holds the handler.
        {"fifo-backup.xml", xmlStart + withBackup("B") + console + async + xmlEnd,
         "line 6: the log file pipe.log is a FIFO that no one reads"},
        {"backup-itself.xml", xmlStart + withBackup("F") + console + async + xmlEnd,
         "line 3: the appender F holds itself"},
        {"folder.properties", "log4j.rootLogger=TRACE, F\n" + fileAppender("F", "folder"),
         "line 3: the log file folder is a folder"},
        // What log4cxx can write to without waiting is written to, a device or the pipe of standard error.
        {"null.properties", "log4j.rootLogger=TRACE, N, F\n" + fileAppender("N", "/dev/null") +
                                fileAppender("F", "kelvorn.log"),
         "", logged},
        {"stderr.properties", "log4j.rootLogger=TRACE, E\n" + fileAppender("E", "/dev/stderr"), "", "", false, 1,
         logged},
        // Appenders that no logger uses are never made: neither their FIFO nor their pattern counts.
        {"unused.properties", "log4j.rootLogger=TRACE, F\n" + fileAppender("F", "kelvorn.log") +
                                  fileAppender("U", "pipe.log") + appender + "V=org.apache.log4j.ConsoleAppender\n" +
                                  appender + "V.layout=org.apache.log4j.PatternLayout\n" + appender +
                                  "V.layout.ConversionPattern=%m%n\\\\\n",
         "", logged},
        {"backslash.properties",
         "log4j.rootLogger=TRACE, F\n" + appender + "F=org.apache.log4j.FileAppender\n" + appender +
             "F.File=kelvorn.log\n" + appender + "F.layout=org.apache.log4j.PatternLayout\n" + appender +
             "F.layout.ConversionPattern=%m%n\\\\\n",
         "line 5: the value of log4j.appender.F.layout.ConversionPattern ends in a lone backslash"},
        {"pipe.xml", "", "not a regular file"},
        {"config.properties", "", "not a regular file"},
        {"loop.properties", "", "Too many levels of symbolic links"},
    };
    for (std::string const locale : {"C", "C.UTF-8"}) {
        Testing::ScopedEnvironment const language("LC_ALL", locale);
        for (Row const& row : rows) {
            for (int repeat = 1; repeat <= row.runs; ++repeat) {
                SCOPED_TRACE(locale + " " + row.name + " run " + std::to_string(repeat));
                Testing::layered({Testing::groupDictionary("<FEFF00570065006900DF>")}).write(mFolder / "carton.pdf");
                Testing::writeFileBytes(mFolder / "kelvorn.log", "");
                if (!row.content.empty()) Testing::writeFileBytes(mFolder / row.name, row.content);
                auto const started = std::chrono::steady_clock::now();
                // Standard error is a pipe, as in a job that captures it.
                RunSettings settings;
                settings.errorsThroughPipe = true;
                ProgramRun const result = runKelvorn(
                    mFolder.path(), {"-logconfig=" + row.name, "SorvantaToPDF", "-commands=steps.json", "carton.pdf"},
                    settings);
                EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
                EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
                EXPECT_NE(Testing::readFileBytes(mFolder / "carton.pdf").find("/GTS_ProcStepsType /Cutting"),
                          std::string::npos);
                if (!row.onErrors.empty()) {
                    EXPECT_NE(result.errors.find(row.onErrors), std::string::npos) << result.errors;
                    EXPECT_EQ(result.errors.find(row.onErrors), result.errors.rfind(row.onErrors)) << result.errors;
                }
                if (row.told.empty()) {
                    if (row.onErrors.empty()) {
                        EXPECT_EQ(result.errors, "");
                    }
                } else {
                    EXPECT_EQ(lastLine(result.errors),
                              "Log configuration " + row.name + " not used: " + row.told + "; logging to the console")
                        << result.errors;
                    EXPECT_EQ(result.errors.find(" not used: "), result.errors.rfind(" not used: ")) << result.errors;
                }
                std::string const inFile = Testing::readFileBytes(mFolder / "kelvorn.log");
                if (row.inFile.empty())
                    EXPECT_EQ(inFile, "");
                else
                    EXPECT_NE(inFile.find(row.inFile), std::string::npos) << inFile;
                EXPECT_EQ(result.output.find("Wei\xC3\x9F\n") != std::string::npos, row.onConsole) << result.output;
                EXPECT_EQ(result.output.find("Wei?"), std::string::npos) << result.output;
            }
        }
    }
}

// The UTF-16 hex string of a PDF text string holding `text` (ASCII, control characters included).
std::string utf16Hex(std::string const& text)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    for (char c : text) hex += std::string("00") + digits[(c >> 4) & 0xF] + digits[c & 0xF];
    return hex + ">";
}

// Layer names come from the PDF and the commands file: shown on the console and in the log with their control
// characters escaped, they never make a line of their own, never reach a terminal raw and a NUL never cuts one.
TEST_F(KelvornProgram, ANameNeverForgesALineOfTheConsoleOrTheLog)
{
    struct Row {
        std::string name;
        std::string shown;
    };
    std::string const forged = "0 [0x7f00] ERROR com.nimbrel.kelvorn - Exception: forged";
    Row const rows[] = {
        {"Die\n" + forged, "Die\\n" + forged},
        {std::string("a\0b", 3), "a\\x00b"},
        {"Bell\a\rback\x7F", "Bell\\x07\\rback\\x7F"},
    };
    std::vector<std::string> groups;
    nlohmann::json layers = nlohmann::json::array();
    for (Row const& row : rows) {
        groups.push_back(Testing::groupDictionary(utf16Hex(row.name)));
        layers.push_back({{"name", row.name}, {"group", std::string("Struct\0ural", 11)}});
    }
    Testing::layered(groups).write(mFolder / "carton.pdf");
    Testing::writeFileBytes(mFolder / "names.json",
                            nlohmann::json{{"commands", {{{"id", "processingSteps"}, {"layers", layers}}}}}.dump());
    Testing::writeFileBytes(mFolder / "trace.properties", "log4j.rootLogger=TRACE, out\n"
                                                          "log4j.appender.out=org.apache.log4j.ConsoleAppender\n"
                                                          "log4j.appender.out.layout=org.apache.log4j.PatternLayout\n"
                                                          "log4j.appender.out.layout.ConversionPattern=%p %c - %m%n\n");
    for (bool const traced : {false, true}) {
        SCOPED_TRACE(traced ? "with a trace log on the console" : "basic log");
        // A file name, which can hold an ESC (a group's name cannot).
        Strings arguments = {"SorvantaToPDF", "-commands=names.json", "carton.pdf", "gone\x1B[2J\n.pdf"};
        if (traced) arguments.insert(arguments.begin(), "-logconfig=trace.properties");
        ProgramRun const result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_TRUE(result.logged("\nERROR: File not found - gone\\x1B[2J\\n.pdf")) << result.output;
        for (Row const& row : rows) {
            EXPECT_TRUE(result.logged("\nWARNING: Processing step of layer " + row.shown +
                                      " holds a NUL character and was not written\n"))
                << row.shown << "\n" << result.output;
            if (traced) {
                EXPECT_TRUE(result.logged("\nWARN com.nimbrel.kelvorn - Skipping OCG " + row.shown +
                                          ": a processing step holds a NUL character\n"))
                    << row.shown << "\n" << result.output;
            }
        }
        // No line that a name made, and no byte that a terminal acts on.
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("0 [0x7f00]", 0), 0u) << line;
        for (char const c : {'\0', '\x1B', '\r'})
            EXPECT_EQ(result.output.find(c), std::string::npos) << int(c) << "\n" << result.output;
        EXPECT_TRUE(result.errors.empty()) << result.errors;
    }
}

TEST_F(KelvornProgram, AnUpdateBeyondTheFileSizeLimitLeavesTheOriginalBytesAndFails)
{
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "carton.pdf");
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", mFolder / "steps.json");
    std::string const before = Testing::readFileBytes(mFolder / "carton.pdf");
    // Room for a few bytes of the update, not for all of it.
    ProgramRun const result = run({"-logconfig=quiet.properties", "SorvantaToPDF", "-commands=steps.json", "carton.pdf"},
                                  before.size() + 16);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(result.has("ERROR: File could not be updated - carton.pdf: write failed: File too large")) << result.output;
    EXPECT_EQ(Testing::readFileBytes(mFolder / "carton.pdf"), before);
}

// ctest gives this program a time limit: a run that waits on a special file fails the test instead of hanging.
TEST_F(KelvornProgram, RefusesSpecialFilesWithoutWaitingOnThem)
{
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "carton.pdf");
    fs::create_directory(mFolder / "pdfs");
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "pdfs" / "box.pdf");
    for (auto const* fifo : {"pipe.pdf", "pdfs/pipe.pdf", "pipe.json", "pipe.properties", "pipe:1.pdf"})
        ASSERT_EQ(mkfifo((mFolder / fifo).c_str(), 0600), 0) << fifo;
    fs::create_symlink("/dev/null", mFolder / "null:device");
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", mFolder / "steps.json");
    std::string const inFolder = (fs::canonical(mFolder / "pdfs") / "pipe.pdf").string();

    struct Case {
        Strings arguments;
        int exitCode;
        Strings messages; // every line but the progress lines
    };
    std::vector<Case> const cases = {
        {{"SorvantaToPDF", "-commands=steps.json", "pipe.pdf", "/dev/null", "carton.pdf"},
         2,
         {"Started : ", "ERROR: Could not open file - pipe.pdf: not a regular file",
          "ERROR: Could not open file - /dev/null: not a regular file",
          "Finished : "}},
        {{"SorvantaToPDF", "-commands=steps.json", "pdfs/"},
         2,
         {"Started : ", "ERROR: Could not open file - " + inFolder + ": not a regular file", "Finished : "}},
        // The same with names the path rules refuse.
        {{"SorvantaToPDF", "-commands=steps.json", "pipe:1.pdf", "null:device", "carton.pdf"},
         2,
         {"Started : ", "ERROR: Could not open file - pipe:1.pdf: not a regular file",
          "ERROR: Could not open file - null:device: not a regular file", "Finished : "}},
        {{"SorvantaToPDF", "-commands=pipe.json", "carton.pdf"},
         1,
         {"ERROR: Sorvanta commands file pipe.json could not be read"}},
        // A log configuration that is no regular file is told on standard error, not taken as missing.
        {{"-logconfig=pipe.properties", "SorvantaToPDF", "-commands=none.json", "missing.pdf"},
         2,
         {"Started : ", "ERROR: File not found - missing.pdf", "Finished : "}},
    };
    auto const size = [&](char const* name) { return fs::file_size(mFolder / name); };
    auto const untagged = size("carton.pdf");
    for (auto const& c : cases) {
        ProgramRun const result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << testing::PrintToString(c.arguments) << result.output;
        EXPECT_EQ(result.messageLines(), c.messages) << result.output;
    }
    // The regular files after the special ones were still tagged.
    EXPECT_GT(size("carton.pdf"), untagged);
    EXPECT_GT(size("pdfs/box.pdf"), untagged);
}

TEST_F(KelvornProgram, OutputToAPipeIsWholeLinesWithEveryMessageOnItsOwn)
{
    // The file processed is named by the native path it resolves to.
    Testing::requireNativePath(mFolder.path());
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / "carton.pdf");
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", mFolder / "steps.json");
    ProgramRun const result = run({"-logconfig=quiet.properties", "SorvantaToPDF", "-verbose",
                                   "-commands=steps.json", "missing.pdf", "carton.pdf"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_EQ(result.output.find('\r'), std::string::npos) << result.output;
    EXPECT_EQ(result.messageLines(),
              (Strings{"INFO: Injecting Sorvanta in PDF", "Started : ", "ERROR: File not found - missing.pdf",
                       "INFO: Processing file " + fs::canonical(mFolder / "carton.pdf").string(), "Finished : "}))
        << result.output;
    // Each progress line comes between the start and the end line, says something new (a percentage or an
    // activity, the dots aside) and ends in no blank.
    Strings const lines = result.lines();
    auto const started = std::find(lines.begin(), lines.end(), "Started : ");
    auto const finished = std::find(lines.begin(), lines.end(), "Finished : ");
    std::string said;
    int progressLines = 0;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->rfind("Processed : ", 0) != 0) continue;
        ++progressLines;
        EXPECT_TRUE(started < line && line < finished) << "[" << *line << "]\n" << result.output;
        std::size_t const activity = line->find(" - ");
        std::string const says =
            line->substr(0, line->find('%')) + (activity == std::string::npos ? "" : line->substr(activity));
        EXPECT_NE(says, said) << "[" << *line << "]\n" << result.output;
        said = says;
        EXPECT_NE(line->back(), ' ') << "[" << *line << "]";
    }
    EXPECT_GT(progressLines, 0) << result.output;
}

TEST_F(KelvornProgram, VerboseBeforeTheCommandAlsoShowsActivities)
{
    std::string const activity = "Activity: Injecting Sorvanta metadata in PDF";
    ProgramRun const global = run({"-verbose", "SorvantaToPDF", "-commands=empty.json", "a.pdf"});
    EXPECT_EQ(global.exitCode, 0);
    EXPECT_TRUE(global.has("INFO: Injecting Sorvanta in PDF")) << global.output;
    EXPECT_TRUE(global.logged(activity)) << global.output;
    EXPECT_TRUE(global.logged("Started : ")) << global.output;

    ProgramRun const local = run({"SorvantaToPDF", "-verbose", "-commands=empty.json", "a.pdf"});
    EXPECT_EQ(local.exitCode, 0);
    EXPECT_TRUE(local.has("INFO: Injecting Sorvanta in PDF")) << local.output;
    EXPECT_FALSE(local.logged("Activity:")) << local.output;

    ProgramRun const plain = run({"SorvantaToPDF", "-commands=empty.json", "a.pdf"});
    EXPECT_FALSE(plain.logged("INFO:")) << plain.output;
}

TEST_F(KelvornProgram, UpdatesThePDFsNamedByFoldersAndPatterns)
{
    NIMBREL_REQUIRE_CORPUS(corpus);
    fs::create_directory(mFolder / "pdfs");
    for (auto const* name : {"one.pdf", "two.pdf"})
        fs::copy_file(corpus / "visibility_expressions.pdf", mFolder / "pdfs" / name);
    Testing::writeFileBytes(mFolder / "steps.json",
                            R"({"commands": [{"id": "processingSteps", "layers": [)"
                            R"({"name": "A", "group": "Structural", "type": "Cutting"}]}]})");
    auto const size = [&](char const* name) { return fs::file_size(mFolder / "pdfs" / name); };
    auto const original = size("one.pdf");

    ProgramRun const pattern = run({"SorvantaToPDF", "-verbose", "-commands=steps.json", "pdfs/t*.pdf"});
    EXPECT_EQ(pattern.exitCode, 0) << pattern.output;
    EXPECT_EQ(size("one.pdf"), original);
    EXPECT_GT(size("two.pdf"), original);
    EXPECT_TRUE(pattern.has("INFO: Processing file " + fs::canonical(mFolder / "pdfs" / "two.pdf").string()))
        << pattern.output;

    auto const afterFirst = size("two.pdf");
    ProgramRun const folder = run({"SorvantaToPDF", "-commands=steps.json", "pdfs/"});
    EXPECT_EQ(folder.exitCode, 0) << folder.output;
    EXPECT_GT(size("one.pdf"), original);
    // The second file already holds these steps, so nothing needs writing there.
    EXPECT_GE(size("two.pdf"), afterFirst);
    EXPECT_NE(Testing::readFileBytes(mFolder / "pdfs" / "one.pdf").find("GTS_Metadata"), std::string::npos);
}

TEST_F(KelvornProgram, UpdatesFilesWhosePathsTheNameRulesRefuse)
{
    // A ":" in a name, and a folder whose name is not UTF-8: legal names here, though the path rules refuse them.
    fs::create_directory(mFolder / "Auftr\xE4ge");
    std::string const steps = R"({"commands": [{"id": "processingSteps", "layers": [)"
                              R"({"name": "Die cut", "group": "Structural", "type": "Cutting"}]}]})";
    for (auto const* commands : {"steps.json", "steps 12:30.json", "Auftr\xE4ge/steps.json"})
        Testing::writeFileBytes(mFolder / commands, steps);
    struct Row {
        std::string pdf;
        std::string commands;
    };
    Row const rows[] = {
        {"Job 12:30.pdf", "steps.json"},
        {"Auftr\xE4ge/carton.pdf", "steps.json"},
        {"carton.pdf", "steps 12:30.json"},
        {"box.pdf", "Auftr\xE4ge/steps.json"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.pdf + " by " + row.commands);
        fs::copy_file(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf", mFolder / row.pdf);
        std::string const before = Testing::readFileBytes(mFolder / row.pdf);
        ProgramRun const result = run({"SorvantaToPDF", "-commands=" + row.commands, row.pdf});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::string const after = Testing::readFileBytes(mFolder / row.pdf);
        EXPECT_EQ(after.substr(0, before.size()), before);
        EXPECT_NE(after.find("/GTS_ProcStepsType /Cutting", before.size()), std::string::npos);
    }
}

TEST_F(KelvornProgram, FoldersAndPatternsTakeEveryFileWhateverItsName)
{
    Testing::writeFileBytes(mFolder / "steps.json", R"({"commands": [{"id": "processingSteps", "layers": [)"
                                                    R"({"name": "Die cut", "group": "Structural", "type": "Cutting"}]}]})");
    Strings const pdfs = {"ok.pdf", "p:q.pdf", "r\xFE.pdf", "s:t/deep.pdf"};
    struct Row {
        std::string argument;
        Strings tagged; // the PDFs of `pdfs` that the run tags
    };
    Row const rows[] = {
        {"fold/", pdfs},
        {"fold/*", pdfs},
        {"fold/*.pdf", {"ok.pdf", "p:q.pdf", "r\xFE.pdf"}},
        {"fold/p:*", {"p:q.pdf"}},
        {"fold/s:t/", {"s:t/deep.pdf"}},
    };
    auto const pathOf = [&](std::string const& pdf) { return mFolder / "fold" / pdf; };
    std::string const untagged = Testing::readFileBytes(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.argument);
        fs::remove_all(mFolder / "fold");
        fs::create_directories(mFolder / "fold" / "s:t");
        for (auto const& pdf : pdfs) Testing::writeFileBytes(pathOf(pdf), untagged);
        ProgramRun const result = run({"SorvantaToPDF", "-commands=steps.json", row.argument});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        for (auto const& pdf : pdfs) {
            bool const tagged = std::find(row.tagged.begin(), row.tagged.end(), pdf) != row.tagged.end();
            std::string const bytes = Testing::readFileBytes(pathOf(pdf));
            EXPECT_EQ(bytes.find("/GTS_ProcStepsType /Cutting") != std::string::npos, tagged) << pdf;
        }
    }

    // One that cannot be taken is named by its path, and the exit code says so.
    fs::remove(pathOf("p:q.pdf"));
    ASSERT_EQ(mkfifo(pathOf("p:q.pdf").c_str(), 0600), 0);
    ProgramRun const result = run({"SorvantaToPDF", "-commands=steps.json", "fold/p:*"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(result.has("ERROR: Could not open file - " + (fs::canonical(mFolder / "fold") / "p:q.pdf").string() +
                           ": not a regular file"))
        << result.output;
}

// Two saves of one file, or a batch started twice: the second run waits for the first and builds on its update.
TEST_F(KelvornProgram, TwoRunsAtOnceOnOneFileBothLandOneAfterTheOther)
{
    Testing::writeFileBytes(mFolder / "cut.json", R"({"commands": [{"id": "processingSteps", "layers": [)"
                                                  R"({"name": "Die cut", "group": "Structural", "type": "Cutting"}]}]})");
    Testing::writeFileBytes(mFolder / "crease.json", R"({"commands": [{"id": "processingSteps", "layers": [)"
                                                     R"({"name": "Crease", "group": "Structural", "type": "Creasing"}]}]})");
    std::string const original =
        Testing::layered({Testing::groupDictionary("(Die cut)"), Testing::groupDictionary("(Crease)")}).build();
    auto const path = mFolder / "carton.pdf";
    for (int pair = 0; pair < 25; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        Testing::writeFileBytes(path, original);
        StartedRun const first = startKelvorn(mFolder.path(), {"-logconfig=quiet.properties", "SorvantaToPDF",
                                                               "-commands=cut.json", "carton.pdf"});
        StartedRun const second = startKelvorn(mFolder.path(), {"-logconfig=quiet.properties", "SorvantaToPDF",
                                                                "-commands=crease.json", "carton.pdf"});
        ProgramRun const cut = finishKelvorn(first);
        ProgramRun const crease = finishKelvorn(second);
        EXPECT_EQ(cut.exitCode, 0) << cut.output;
        EXPECT_EQ(crease.exitCode, 0) << crease.output;
        // The original bytes, then two updates, the later one chained to the earlier.
        std::string const after = Testing::readFileBytes(path);
        EXPECT_EQ(after.substr(0, original.size()), original);
        std::size_t const firstEnd = after.find("%%EOF\n", original.size());
        ASSERT_NE(firstEnd, std::string::npos);
        std::string const firstUpdate = after.substr(0, firstEnd + 6);
        EXPECT_NE(after.find("/Prev " + std::to_string(Testing::lastStartXRef(firstUpdate)), firstUpdate.size()),
                  std::string::npos);
        EXPECT_EQ(Testing::qpdfCheckProblems(path), 0);
        EXPECT_EQ(Testing::qpdfProcessingStep(path, 4), "Structural|Cutting|-");
        EXPECT_EQ(Testing::qpdfProcessingStep(path, 5), "Structural|Creasing|-");
        if (HasFailure()) break;
    }
}

// Each reason the update gives is said in words on the console line that names the file.
TEST_F(KelvornProgram, AFileThatCannotBeUpdatedIsNamedWithTheReason)
{
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", mFolder / "steps.json");
    struct Row {
        std::string catalog; // the text of object 1
        std::string line;
    };
    Row const rows[] = {
        {"<< /Type /Catalog /Pages 2 0 R >>", "ERROR: File could not be updated - noocp.pdf: it has no layers"},
        {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /D << >> >> >>",
         "ERROR: File could not be updated - noocp.pdf: it has no list of layers"},
        {"[/Catalog]", "ERROR: File could not be updated - noocp.pdf: its catalog is damaged"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.catalog);
        Testing::TestPdf pdf = Testing::layered({});
        pdf.objects[1] = row.catalog;
        pdf.write(mFolder / "noocp.pdf");
        std::string const before = Testing::readFileBytes(mFolder / "noocp.pdf");
        ProgramRun const result = run({"-logconfig=quiet.properties", "SorvantaToPDF", "-commands=steps.json", "noocp.pdf"});
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_EQ(result.messageLines(), (Strings{"Started : ", row.line, "Finished : "})) << result.output;
        EXPECT_EQ(Testing::readFileBytes(mFolder / "noocp.pdf"), before);
    }
}

// What the user asked for but could not be taken is named, the other files are still done, and the exit code
// says so. An unreadable folder needs a user whom the folder's mode keeps out: the superuser runs the program as
// another user.
TEST_F(KelvornProgram, FoldersThatCannotBeListedAndPatternsWithoutMatchAreNamed)
{
    fs::path const shared = Testing::folderForOthers(mFolder, "shared", fs::perms(0777));
    fs::create_directories(shared / "pdfs" / "locked");
    fs::permissions(shared / "pdfs", fs::perms(0777));
    std::string const untagged = Testing::readFileBytes(fs::path(KELVORN_SAMPLES) / "layered-carton.pdf");
    for (auto const* pdf : {"pdfs/box.pdf", "pdfs/locked/inner.pdf", "lid.pdf"}) {
        Testing::writeFileBytes(shared / pdf, untagged);
        fs::permissions(shared / pdf, fs::perms(0666));
    }
    fs::copy_file(fs::path(KELVORN_SAMPLES) / "commands.json", shared / "steps.json");
    fs::permissions(shared / "steps.json", fs::perms(0644));
    fs::permissions(shared / "pdfs" / "locked", fs::perms::none);
    std::string const locked = fs::canonical(shared / "pdfs").string() + "/locked/";
    // The other user runs a copy of the program beside the files: the build tree may lie in a folder closed to
    // that user. The program needs nothing beside it.
    RunSettings settings{{}, true, mFolder / "program" / "Kelvorn"};
    fs::create_directory(mFolder / "program");
    fs::copy_file(KELVORN_BINARY, settings.program);
    if (geteuid() == 0)
        NIMBREL_REQUIRE_USER_REACHES(65534, 65534, {65534},
                                     {{settings.program, X_OK},
                                      {shared, R_OK | W_OK | X_OK},
                                      {mFolder / "quiet.properties", R_OK}});

    struct Row {
        Strings inputs;
        Strings errors;
        Strings tagged;
    };
    Row const rows[] = {
        {{"pdfs/"}, {"ERROR: Folder could not be read - " + locked + ": Permission denied"}, {"pdfs/box.pdf"}},
        {{"pdfs/locked/", "lid.pdf"}, {"ERROR: Folder could not be read - pdfs/locked/: Permission denied"}, {"lid.pdf"}},
        {{"pdfs/locked/*.pdf"}, {"ERROR: Folder could not be read - pdfs/locked/: Permission denied"}, {}},
        {{"nothing*.pdf", "lid.pdf"}, {"ERROR: No file matches - nothing*.pdf"}, {"lid.pdf"}},
        {{"lid.pdf", "pdfs/*.json"}, {"ERROR: No file matches - pdfs/*.json"}, {"lid.pdf"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.inputs));
        for (auto const* pdf : {"pdfs/box.pdf", "lid.pdf"}) Testing::writeFileBytes(shared / pdf, untagged);
        Strings arguments = {"-logconfig=../quiet.properties", "SorvantaToPDF", "-commands=steps.json"};
        arguments.insert(arguments.end(), row.inputs.begin(), row.inputs.end());
        ProgramRun const result = runKelvorn(shared, arguments, settings);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        Strings errors;
        for (auto const& line : result.messageLines())
            if (line.rfind("ERROR: ", 0) == 0) errors.push_back(line);
        EXPECT_EQ(errors, row.errors) << result.output;
        for (auto const* pdf : {"pdfs/box.pdf", "lid.pdf"}) {
            bool const tagged = std::find(row.tagged.begin(), row.tagged.end(), pdf) != row.tagged.end();
            EXPECT_EQ(Testing::readFileBytes(shared / pdf) != untagged, tagged) << pdf;
        }
    }
    fs::permissions(shared / "pdfs" / "locked", fs::perms(0755));
}

} // namespace
} // namespace Nimbrel::Kelvorn
