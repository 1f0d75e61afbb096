// The paint of the simulated host's documents as plain data: colours, custom colours, gradients, swatches,
// art-style fields, blending, the content of placed objects, raster colour data and text runs.
// Custom colours and gradients are objects of their document with handles (see Documents); a colour refers
// to them by handle. Colour values are fractions 0..1, except Lab (L 0..100, a and b -128..127).
#pragma once

#include "HostSim/DocumentModelTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

// Colour kinds with the host's codes.
enum class ColorKind : std::int16_t {
    Gray = 0,
    Four = 1, // process: cyan, magenta, yellow, black
    Pattern = 2,
    Custom = 3,
    Gradient = 4,
    Three = 5, // red, green, blue
    None = 6,
    Other = 7,
};

struct Color {
    ColorKind kind = ColorKind::None;
    // Gray: [0]; Four: c, m, y, k; Three: r, g, b.
    std::array<double, 4> values{};
    // Custom: the custom colour and the fraction of its ink (1 = full ink; the host's own tint is 1 - this).
    Handle customColor = 0;
    double inkTint = 1.0;
    // Gradient: the gradient.
    Handle gradient = 0;
};

// The space of a custom colour's own values.
enum class CustomColorSpace { Four, Lab, Three, Gray };

// Flags of a custom colour with the host's bits; 0 is a process colour.
inline constexpr std::int32_t kCustomColorSpot = 1;
inline constexpr std::int32_t kCustomColorRegistration = 2;

struct CustomColor {
    Handle document = 0;
    std::string name;
    CustomColorSpace space = CustomColorSpace::Lab;
    // Four: c, m, y, k; Lab: L, a, b; Three: r, g, b; Gray: [0].
    std::array<double, 4> values{};
    std::int32_t flags = kCustomColorSpot;
};

struct Gradient {
    Handle document = 0;
    // The stops' colours, first stop first. A stop may be another gradient, never this one.
    std::vector<Color> stops;
};

struct Swatch {
    std::string name;
    Color color;
};

// One paint field of an art style.
struct StyleField {
    bool isStroke = false;
    Color color;
    std::optional<double> width; // strokes only, in points
};

// Transparency of an object; absent fields are the host's defaults (normal, opaque, no knockout).
struct Blend {
    std::optional<std::int32_t> mode; // 0 normal
    std::optional<double> opacity;
    std::optional<bool> knockout;
};

// What placed, foreign and plug-in objects paint with inside.
struct PlacedContent {
    std::optional<std::array<double, 4>> process; // cyan, magenta, yellow, black
    std::vector<Handle> spots;                     // custom colours
};

enum class RasterSpace { Gray, Three, Four, Lab, Separation, NChannel };

struct Raster {
    std::optional<RasterSpace> space;
    std::optional<bool> alpha;
    std::optional<bool> colorized;
    std::vector<std::string> colorants;
    std::optional<bool> overprint;
};

// A run of characters with one set of character features; an absent feature is not assigned.
struct TextRun {
    std::string text;
    std::optional<Color> fill;
    std::optional<Color> stroke;
    std::optional<bool> fillOn;
    std::optional<bool> strokeOn;
    std::optional<bool> fillOverprint;
    std::optional<bool> strokeOverprint;
    std::optional<double> width; // stroke width in points
};

using TextLine = std::vector<TextRun>;

} // namespace Nimbrel::HostSim
