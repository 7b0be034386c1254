#pragma once

// Kept for the tests that include the file helpers by this path.
#include "../support/TestFiles.h"
