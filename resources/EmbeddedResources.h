#pragma once

// The editor's artwork and typefaces, compiled into the plug-in by the build
// (juce_add_binary_data over the files in this folder). Each resource is the
// file's bytes exactly as stored plus their count; the arrays live for the
// whole program, so a user may keep pointers into them.
//
// The data pointers are references to the generated ones, so they are valid
// during static initialisation too.

#include "VorentaBinaryData.h"

namespace resources
{
    // 1200 x 700 baseline JPEG: the editor's face at twice its size.
    inline const char* const& backgroundJpeg = VorentaBinaryData::background_jpg;
    constexpr int backgroundJpegSize = VorentaBinaryData::background_jpgSize;

    // 341 x 341 RGBA PNG: pastel colour wash laid faintly over the band display.
    inline const char* const& tintPng = VorentaBinaryData::tint_png;
    constexpr int tintPngSize = VorentaBinaryData::tint_pngSize;

    // 69 x 50 RGBA PNGs: button face with its LED lit / unlit.
    inline const char* const& buttonOnPng = VorentaBinaryData::button_on_png;
    constexpr int buttonOnPngSize = VorentaBinaryData::button_on_pngSize;
    inline const char* const& buttonOffPng = VorentaBinaryData::button_off_png;
    constexpr int buttonOffPngSize = VorentaBinaryData::button_off_pngSize;

    // 65 x 8385 RGBA PNG: 129 knob frames of 65 x 65, frame 0 at the top.
    inline const char* const& knobFilmstripPng = VorentaBinaryData::knob_filmstrip_png;
    constexpr int knobFilmstripPngSize = VorentaBinaryData::knob_filmstrip_pngSize;

    // The open fonts Inter Bold and Noto Sans Mono Bold (licences beside them).
    inline const char* const& interBoldTtf = VorentaBinaryData::InterBold_otf;
    constexpr int interBoldTtfSize = VorentaBinaryData::InterBold_otfSize;
    inline const char* const& notoSansMonoBoldTtf = VorentaBinaryData::NotoSansMonoBold_ttf;
    constexpr int notoSansMonoBoldTtfSize = VorentaBinaryData::NotoSansMonoBold_ttfSize;
}
