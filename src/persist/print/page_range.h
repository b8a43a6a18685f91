// The pages that a print job sends.
#pragma once

#include "common/page_range.h"
