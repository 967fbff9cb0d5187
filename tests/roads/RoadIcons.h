#pragma once
// The ribbon's command pictures as the program draws them, for finding the commands on the
// screen by their looks.
#include "tests/roads/Screenshot.h"

#include <string>

namespace qm::road {

// The picture of the ribbon command id (label as the ribbon names it) at size by size pixels;
// its transparent pixels are left out of comparisons. The first call starts the toolkit on the
// display, which must be up by then.
Screenshot CommandIcon(const std::string &display, int id, const std::string &label, int size);
// The same picture as the ribbon draws it on a disabled button: in grey.
Screenshot DisabledCommandIcon(const std::string &display, int id, const std::string &label,
                               int size);
// Item index of a ribbon gallery's picture strip as the gallery shows it, width by height.
Screenshot GalleryIcon(const std::string &display, int strip, int index, int width, int height);
// The toolkit's stock picture art (a wxArtProvider id) as a toolbar shows it at width by height.
Screenshot ArtIcon(const std::string &display, const std::string &art, int width, int height);

} // namespace qm::road
