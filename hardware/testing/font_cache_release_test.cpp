// Releases the fonts Pango and fontconfig keep for the whole run once every test is done, so the
// leak checker reports only what the code under test loses.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <gtest/gtest.h>

namespace {

class FontCacheRelease : public ::testing::Environment {
 public:
  void TearDown() override {
    pango_cairo_font_map_set_default(nullptr);
    FcFini();
  }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

}  // namespace
