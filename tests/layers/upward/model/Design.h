#pragma once
// A model header that reaches up into the core: the check must refuse it.
#include "app/MainView.h"
#include "model/Tier.h"
