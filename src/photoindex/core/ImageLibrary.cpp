/*
 * Ties FreeImage initialisation to construction and its deinitialisation to destruction.
 */
#include "photoindex/core/ImageLibrary.h"

#include <FreeImage.h>

ImageLibrary::ImageLibrary() {
    FreeImage_Initialise(FALSE); // with its plug-ins
}

ImageLibrary::~ImageLibrary() {
    FreeImage_DeInitialise();
}
