#pragma once

// Frames of the aurora backdrop as its animation draws them: each frame
// finds the glows a step further on.

#include "DesignSystem/Components/AuroraBackground.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace qm::bench {

class AuroraFrames
{
public:
    // An image of `size` at the device pixel ratio `dpr`, to draw frames into.
    static QImage target(QSize size, qreal dpr)
    {
        QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        return image;
    }

    // The backdrop alone, of `size`: one frame an iteration, at the pixel
    // ratio the benchmark's argument gives.
    static void drawAlone(benchmark::State &state, QSize size)
    {
        QImage image = target(size, qreal(state.range(0)));
        AuroraBackground aurora;
        aurora.resize(size);
        AuroraFrames frames;
        for (auto _ : state) {
            frames.advance(aurora);
            aurora.render(&image);
            benchmark::DoNotOptimize(image.constBits());
        }
    }

    // Moves the backdrop's glows on by one frame of the animation.
    void advance(AuroraBackground &aurora)
    {
        m_phase = m_phase >= 1 ? 0 : m_phase + 1.0 / 480;
        aurora.setProperty("phase", m_phase);
    }

private:
    qreal m_phase = 0;
};

} // namespace qm::bench
