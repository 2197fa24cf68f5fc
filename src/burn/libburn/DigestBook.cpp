#include "burn/libburn/DigestBook.h"
