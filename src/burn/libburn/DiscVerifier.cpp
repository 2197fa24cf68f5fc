#include "burn/libburn/DiscVerifier.h"
