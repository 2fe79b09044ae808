#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "game/coin_art/metal_palette.h"

namespace game::coin_art {
namespace {

// The coin table names its metals as people write them; a name the palette does not know
// must still give a metal, and say so once rather than every coin.
TEST(MetalPalette, NamesAreCaseInsensitiveAndUnknownOnesFallBackOnce) {
    EXPECT_EQ(MetalPalette::BaseColor("Nordic Gold"), MetalPalette::BaseColor("nordic gold"));
    EXPECT_EQ(MetalPalette::BaseColor("ALUMINUM"), MetalPalette::BaseColor("aluminium"));
    // Copper is red, nickel brass yellow: more red than blue, by a margin.
    const glm::vec3 copper = MetalPalette::BaseColor("copper");
    EXPECT_GT(copper.r - copper.b, 0.3f);
    EXPECT_GT(MetalPalette::BaseColor("nickel brass").g, MetalPalette::BaseColor("nickel brass").b);

    engine::core::LogCapture log;
    EXPECT_EQ(MetalPalette::BaseColor("unobtainium"), MetalPalette::BaseColor("cupronickel"));
    EXPECT_EQ(MetalPalette::BaseColor("Unobtainium"), MetalPalette::BaseColor("cupronickel"));
    EXPECT_EQ(log.Count("unknown alloy \"unobtainium\""), 1) << log.Text();
}

}  // namespace
}  // namespace game::coin_art
