// The editor sits below the render tools: it reaches them through an
// interface of its own, never through their headers.
#include "app/MainView.h"
#include "editor/RenderInset.h"
#include "render/RenderView.h"
