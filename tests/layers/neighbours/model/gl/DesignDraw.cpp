// model/gl is a layer above the toolkit, though it sits inside model/.
#include "framework/gl/DrawPrimitives.h"
#include "model/GemDesign.h"
#include <GL/gl.h>
