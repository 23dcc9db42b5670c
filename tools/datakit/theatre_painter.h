#pragma once
// The sample theatre seen from above, for the situation maps and the brief maps: sea, beach,
// runways and land shaded by its height, a faint ten-mile grid over the sea and the island names.
#include <memory>
#include <string>
#include <vector>

#include "platform/video/bmp_image.h"
#include "platform/video/text.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/mission/mission_source.h"
#include "tools/kit/terrain/theatre.h"

class TheatrePainter {
public:
    TheatrePainter() = default;
    TheatrePainter(const TheatrePainter&) = delete;
    TheatrePainter& operator=(const TheatrePainter&) = delete;

    // Reads the theatre and the airbases from the sources; false after a message.
    bool Load(const DataKitContext& context);
    // The ground of `width` x `height` pixels from the north-west corner (`west`, `north`, world
    // feet) at `perMileX` and `perMileY` pixels per mile.
    platform::Bitmap Draw(int32_t width, int32_t height, double west, double north, double perMileX,
                          double perMileY) const;
    // The islands and runways by the names the mission sources give them.
    kit::MissionSourceContext Places() const;
    const std::vector<AirbaseFileRecord>& Airbases() const { return airbases_; }
    const platform::Font& Font() const { return *font_; }

private:
    Theatre theatre_;
    std::vector<AirbaseFileRecord> airbases_;
    TheatreGround ground_;  // refers to theatre_
    std::unique_ptr<platform::Font> font_;
};
