// Printing may use the render view below it, never the games beside it.
#include "games/FallingGems.h"
#include "render/RenderView.h"
