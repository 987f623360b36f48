#pragma once
// Opens a round brilliant in the started core from a file, and recuts it as
// the editor's mast does for a freshly opened design, which fills the
// working copy that the rendering tools render.
#include <string>

#include "app/AppEntry.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace rendertest {

inline bool OpenRoundBrilliant(coretest::CoreApp& app) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = app.Temp("Round.brl");
  if (d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)) != 0) return false;
  OpenDesignFile(path.c_str());
  CurrentDesign->ClearCutPlanes();
  CurrentDesign->Recut(false, true);
  return true;
}

}  // namespace rendertest
