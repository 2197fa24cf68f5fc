#include "burn/libburn/ManifestStream.h"
