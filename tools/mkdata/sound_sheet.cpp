/*
 * Draws the synthesised effects as a chart, one row each, with a label of measured figures above a
 * waveform. The font is loaded first, then the sounds are made, and their count sets the sheet's
 * height before a row is drawn. Levels are measured from the finished 16-bit samples, so fading,
 * scaling and rounding are included. Within a row later fills cover earlier ones, which fixes the
 * order panel, time lines, centre line, trace.
 */
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/sheet_canvas.h"
#include "mkdata/sound_kit.h"
#include "platform/sound_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace failsafe::mkdata {

namespace {

// Every row shares one time scale, so that lengths compare at a glance.
constexpr std::int32_t kPixelsPerSecond = 400;
// Sets the sheet's width and the time lines. The longest effect, the alarm at 2.8 s, fits; a trace
// running past the sheet's edge would be clipped by SheetCanvas::put.
constexpr std::int32_t kLongestSeconds = 3;
constexpr std::int32_t kMargin = 16;
constexpr std::int32_t kTraceHeight = 72;
// 22 for the label, 72 for the trace and 16 of gap make 110 pixels.
constexpr std::int32_t kRowHeight = SheetCanvas::kLabelHeight + kTraceHeight + kMargin;
constexpr std::uint8_t kBackground[3] = {28, 28, 32};
constexpr std::uint8_t kPanel[3] = {40, 42, 50};
constexpr std::uint8_t kTenthLine[3] = {52, 56, 66};
constexpr std::uint8_t kSecondLine[3] = {90, 96, 112};
constexpr std::uint8_t kCentreLine[3] = {70, 74, 86};
constexpr std::uint8_t kTrace[3] = {120, 230, 140};
constexpr std::uint8_t kLabel[3] = {220, 220, 210};

// `ofFullScale` in the nearest whole decibels of full scale, counted up from -60 so
// that every machine labels alike.
std::int32_t wholeDecibels(double ofFullScale) {
    constexpr double kHalfDecibel = 1.0592537; // 10^(1/40)
    std::int32_t decibels = -60;
    // Steps up while the value lies above the midpoint to the next decibel. For -17.4 dB, -18 is
    // left because its midpoint is -17.5, and -17 stays because its midpoint is -16.5. Silence
    // gives -60, and anything above full scale stops at 0.
    while (decibels < 0 && fromDecibels(decibels) * kHalfDecibel < ofFullScale) {
        ++decibels;
    }
    return decibels;
}

// The peak and the loudness (the RMS of the loudest kLoudnessWindow), of full scale.
void measure(const std::vector<std::int16_t>& samples, double& peak, double& loudness) {
    const std::size_t window =
        std::min(samples.size(), static_cast<std::size_t>(kLoudnessWindow * kSampleRate));
    double sum = 0.0;
    double loudest = 0.0;
    std::int32_t highest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double sample = samples[i];
        highest = std::max(highest, samples[i] < 0 ? -samples[i] : static_cast<std::int32_t>(samples[i]));
        sum += sample * sample;
        // Once the window is full, each new sample pushes out the oldest. Before that the sum only
        // grows, so partial windows cannot beat the first full one. The squares are whole numbers,
        // which doubles add and subtract here without drift.
        if (i >= window) {
            sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        }
        loudest = std::max(loudest, sum);
    }
    peak = highest / 32767.0;
    loudness = window == 0 ? 0.0 : std::sqrt(loudest / static_cast<double>(window)) / 32767.0;
}

std::int32_t traceY(std::int32_t top, std::int16_t sample) {
    const std::int32_t half = kTraceHeight / 2;
    // With a half of 36, a sample of 32767 lands on top + 1, 0 on top + 36 and -32767 on top + 71,
    // the panel's last row. Multiplying before dividing keeps the fraction that integer division
    // would lose.
    return top + half - sample * (half - 1) / 32767;
}

void drawRow(SheetCanvas& sheet, const SynthesisedSound& sound, std::int32_t top,
             const std::vector<std::uint8_t>& font) {
    const std::int32_t count = static_cast<std::int32_t>(sound.samples.size());
    double peak = 0.0;
    double loudness = 0.0;
    measure(sound.samples, peak, loudness);
    char label[96];
    std::snprintf(label, sizeof(label), "%s  %d.%03d s  loudness %d dB  peak %d dB", sound.name(),
                  count / kSoundSampleRate, count % kSoundSampleRate * 1000 / kSoundSampleRate,
                  wholeDecibels(loudness), wholeDecibels(peak));
    sheet.drawLabel(label, kMargin, top, font, kLabel);

    const std::int32_t traceTop = top + SheetCanvas::kLabelHeight;
    // Rounded up, so that a last, partly filled column is still drawn.
    const std::int32_t columns = (count * kPixelsPerSecond + kSoundSampleRate - 1) / kSoundSampleRate;
    sheet.fillRect(kMargin, traceTop, kMargin + columns, traceTop + kTraceHeight, kPanel);
    // The lines span all 3 seconds, 40 pixels apart, even where a short sound's panel has ended.
    for (std::int32_t tenth = 0; tenth <= kLongestSeconds * 10; ++tenth) {
        const std::int32_t x = kMargin + tenth * kPixelsPerSecond / 10;
        sheet.fillRect(x, traceTop, x + 1, traceTop + kTraceHeight,
                       tenth % 10 == 0 ? kSecondLine : kTenthLine);
    }
    sheet.fillRect(kMargin, traceTop + kTraceHeight / 2, kMargin + columns, traceTop + kTraceHeight / 2 + 1,
                   kCentreLine);
    // Each column shows the lowest and the highest sample that falls in it.
    for (std::int32_t column = 0; column < columns; ++column) {
        const std::int32_t first = column * kSoundSampleRate / kPixelsPerSecond;
        // The next column starts at this same sample, so none is skipped or shown twice; the last
        // column stops at the sound's end.
        const std::int32_t last = std::min(count, (column + 1) * kSoundSampleRate / kPixelsPerSecond);
        // Starting from 0 ties each bar to the centre line: samples from 8000 to 16000 draw rows
        // 19 to 36 of the trace, not just the upper part.
        std::int16_t low = 0;
        std::int16_t high = 0;
        for (std::int32_t i = first; i < last; ++i) {
            low = std::min(low, sound.samples[static_cast<std::size_t>(i)]);
            high = std::max(high, sound.samples[static_cast<std::size_t>(i)]);
        }
        sheet.fillRect(kMargin + column, traceY(traceTop, high), kMargin + column + 1,
                       traceY(traceTop, low) + 1, kTrace);
    }
}

} // namespace

bool writeSoundSheet(const std::filesystem::path& assets, const std::string& pngPath) {
    std::vector<std::uint8_t> font;
    if (!convertFont(assets / "font.txt", font)) {
        return false;
    }
    const std::vector<SynthesisedSound> sounds = synthesiseSounds();
    const std::int32_t rows = static_cast<std::int32_t>(sounds.size());
    // The extra pixel holds the time line at 3 s, leaving a full margin to its right. Below, the
    // gap that ends the last row serves as the bottom margin.
    SheetCanvas sheet(2 * kMargin + kLongestSeconds * kPixelsPerSecond + 1, kMargin + rows * kRowHeight,
                      kBackground);
    for (std::int32_t i = 0; i < rows; ++i) {
        drawRow(sheet, sounds[static_cast<std::size_t>(i)], kMargin + i * kRowHeight, font);
    }
    return sheet.save(pngPath);
}

} // namespace failsafe::mkdata
