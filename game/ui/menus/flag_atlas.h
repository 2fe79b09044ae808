#pragma once
// The countries' flags, rendered at build time into one picture (tools/flags): flags.png
// with flags.txt naming each country's rectangle in it. Loaded once; a missing or broken
// atlas, or a country it lacks, is a log line and a plain stand-in flag, never a failure.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/rect.h"

namespace game::ui::menus {

class FlagAtlas {
  public:
    /// The folder the build renders the atlas into.
    static std::string DefaultFolder();
    /// Reads folder/flags.png and folder/flags.txt; an atlas without flags when either is
    /// missing or unreadable (logged once per load).
    static FlagAtlas Load(const std::string& folder);

    /// The picture (null without one).
    const std::shared_ptr<engine::render::Texture>& Texture() const { return texture; }
    /// The texels of country's flag (top-left origin), or nothing when the atlas lacks it.
    std::optional<engine::ui::Rect> Region(const std::string& country) const;
    std::size_t FlagCount() const { return regions.size(); }
    /// Country's flag as a texture of its own (cut out of the picture at the first call and
    /// kept), for a place that shows one flag; null when the atlas lacks it.
    std::shared_ptr<engine::render::Texture> FlagTexture(const std::string& country) const;
    /// Bytes of the picture on the CPU (its GPU copy is the same again).
    std::size_t Bytes() const { return texture ? texture->Pixels().size() : 0; }

  private:
    std::shared_ptr<engine::render::Texture> texture;
    std::map<std::string, engine::ui::Rect, std::less<>> regions;
    mutable std::map<std::string, std::shared_ptr<engine::render::Texture>, std::less<>> cutOut;
};

}  // namespace game::ui::menus
