#pragma once

// The image library's lifetime: started once when Orvanel starts, ended when it ends. Thumbnails, montages and
// every other use of the image library happen while one of these is alive.
class ImageLibrary {
public:
    ImageLibrary();
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;
};
