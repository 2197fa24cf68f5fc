#pragma once

#include "support/TempDir.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Writes a `width` × `height` picture (a colour gradient) in `format` and returns its path. Any extension may be
// given: the format is the one asked for.
inline std::string MakePhoto(const TempDir& dir, const std::string& name, unsigned width, unsigned height,
                             FREE_IMAGE_FORMAT format = FIF_JPEG) {
    FIBITMAP* bitmap = FreeImage_Allocate(int(width), int(height), 24);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            RGBQUAD colour = {BYTE(x * 255 / width), BYTE(y * 255 / height), 128, 0};
            FreeImage_SetPixelColor(bitmap, x, y, &colour);
        }
    const std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (format == FIF_GIF) { // GIF holds palette pictures only
        FIBITMAP* palette = FreeImage_ColorQuantize(bitmap, FIQ_WUQUANT);
        FreeImage_Unload(bitmap);
        bitmap = palette;
    }
    const bool saved = FreeImage_Save(format, bitmap, path.c_str(), format == FIF_JPEG ? 90 : 0);
    FreeImage_Unload(bitmap);
    EXPECT_TRUE(saved) << path;
    return path;
}
