// A toolkit file that reaches up into the design editor and into the tests.
#include "base/AppState.h"
#include "editor/DesignView.h"
#include "tests/base/TempFolder.h"
