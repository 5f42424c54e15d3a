// contactsheet: several screenshots as one picture, each scaled to a tile with its caption beneath.
//
//   contactsheet OUT.png COLUMNS TILE_WIDTH CAPTION IMAGE [CAPTION IMAGE ...]
//
// Tiles run left to right, then top to bottom; each keeps its image's aspect ratio. Captions are drawn with
// a small built-in font (lower-case letters, digits and . : , - ( ) /; capitals print as lower case, any
// other character as a gap), so the tool needs nothing but Ogre's image codec. A file that cannot be read or
// written gives a message naming it and exit status 2; wrong arguments give the usage and status 2.

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// 5 x 7 glyphs, one string per row, '#' set.
struct Glyph {
    char c;
    const char* rows[7];
};

const Glyph glyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'a', {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####"}},
    {'b', {"#    ", "#    ", "# ## ", "##  #", "#   #", "#   #", "#### "}},
    {'c', {"     ", "     ", " ### ", "#    ", "#    ", "#   #", " ### "}},
    {'d', {"    #", "    #", " ## #", "#  ##", "#   #", "#   #", " ####"}},
    {'e', {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "}},
    {'f', {"  ## ", " #  #", " #   ", "###  ", " #   ", " #   ", " #   "}},
    {'g', {"     ", " ####", "#   #", "#   #", " ####", "    #", " ### "}},
    {'h', {"#    ", "#    ", "# ## ", "##  #", "#   #", "#   #", "#   #"}},
    {'i', {"  #  ", "     ", " ##  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'j', {"   # ", "     ", "  ## ", "   # ", "   # ", "#  # ", " ##  "}},
    {'k', {"#    ", "#    ", "#  # ", "# #  ", "##   ", "# #  ", "#  # "}},
    {'l', {" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "#   #", "#   #"}},
    {'n', {"     ", "     ", "# ## ", "##  #", "#   #", "#   #", "#   #"}},
    {'o', {"     ", "     ", " ### ", "#   #", "#   #", "#   #", " ### "}},
    {'p', {"     ", "     ", "#### ", "#   #", "#### ", "#    ", "#    "}},
    {'q', {"     ", "     ", " ## #", "#  ##", " ####", "    #", "    #"}},
    {'r', {"     ", "     ", "# ## ", "##  #", "#    ", "#    ", "#    "}},
    {'s', {"     ", "     ", " ### ", "#    ", " ### ", "    #", "#### "}},
    {'t', {" #   ", " #   ", "###  ", " #   ", " #   ", " #  #", "  ## "}},
    {'u', {"     ", "     ", "#   #", "#   #", "#   #", "#  ##", " ## #"}},
    {'v', {"     ", "     ", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'w', {"     ", "     ", "#   #", "#   #", "# # #", "# # #", " # # "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'y', {"     ", "     ", "#   #", "#   #", " ####", "    #", " ### "}},
    {'z', {"     ", "     ", "#####", "   # ", "  #  ", " #   ", "#####"}},
};

const Glyph* glyphFor(char c) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Glyph& g : glyphs)
        if (g.c == lower)
            return &g;
    return nullptr;
}

const int glyphScale = 2;                      // screen pixels per font pixel
const int advance = 6 * glyphScale;            // glyph and gap
const int captionHeight = 7 * glyphScale + 10; // text and margins
const Ogre::ColourValue captionBackground(0.12f, 0.12f, 0.14f);
const Ogre::ColourValue captionText(1.0f, 0.85f, 0.3f);

bool loadImage(const std::string& path, Ogre::Image& image) {
    auto* file = new std::ifstream(path, std::ios::binary);
    if (!*file) {
        delete file;
        std::cerr << "contactsheet: cannot open " << path << "\n";
        return false;
    }
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(path, file, true));
    const std::string::size_type dot = path.rfind('.');
    try {
        image.load(stream, dot == std::string::npos ? "png" : path.substr(dot + 1));
    } catch (const Ogre::Exception& e) {
        std::cerr << "contactsheet: " << path << " is not a readable image: " << e.getDescription() << "\n";
        return false;
    }
    return true;
}

void fill(Ogre::Image& out, size_t x0, size_t y0, size_t w, size_t h, const Ogre::ColourValue& colour) {
    for (size_t y = y0; y < y0 + h; ++y)
        for (size_t x = x0; x < x0 + w; ++x)
            out.setColourAt(colour, x, y, 0);
}

// The source scaled into the w x h rectangle at (x0, y0): each target pixel is the mean of the source pixels
// whose centres fall into it (at least the nearest one), so a halving averages 2 x 2 blocks.
void paste(Ogre::Image& out, size_t x0, size_t y0, size_t w, size_t h, const Ogre::Image& in) {
    const double sx = double(in.getWidth()) / w, sy = double(in.getHeight()) / h;
    for (size_t y = 0; y < h; ++y) {
        const size_t ya = size_t(y * sy), yb = std::max(ya + 1, size_t((y + 1) * sy));
        for (size_t x = 0; x < w; ++x) {
            const size_t xa = size_t(x * sx), xb = std::max(xa + 1, size_t((x + 1) * sx));
            Ogre::ColourValue sum(0, 0, 0, 0);
            for (size_t v = ya; v < yb && v < in.getHeight(); ++v)
                for (size_t u = xa; u < xb && u < in.getWidth(); ++u)
                    sum += in.getColourAt(u, v, 0);
            sum /= float((yb - ya) * (xb - xa));
            sum.a = 1;
            out.setColourAt(sum, x0 + x, y0 + y, 0);
        }
    }
}

void text(Ogre::Image& out, size_t x0, size_t y0, size_t maxWidth, const std::string& caption) {
    for (size_t i = 0; i < caption.size() && (i + 1) * advance <= maxWidth; ++i) {
        const Glyph* g = glyphFor(caption[i]);
        if (g == nullptr)
            continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row][col] == '#')
                    fill(out, x0 + i * advance + col * glyphScale, y0 + row * glyphScale, glyphScale,
                         glyphScale, captionText);
    }
}

int usage() {
    std::cerr << "usage: contactsheet OUT.png COLUMNS TILE_WIDTH CAPTION IMAGE [CAPTION IMAGE ...]\n";
    return 2;
}

int run(int argc, char** argv) {
    const int columns = std::atoi(argv[2]), tileWidth = std::atoi(argv[3]);
    if (columns < 1 || tileWidth < 16)
        return usage();
    std::vector<std::string> captions;
    std::vector<Ogre::Image> images;
    for (int i = 4; i + 1 < argc; i += 2) {
        captions.push_back(argv[i]);
        images.emplace_back();
        if (!loadImage(argv[i + 1], images.back()))
            return 2;
    }
    // Every tile takes the height of the tallest scaled image.
    size_t imageHeight = 0;
    for (const Ogre::Image& image : images)
        imageHeight =
            std::max(imageHeight, size_t(double(image.getHeight()) * tileWidth / image.getWidth() + 0.5));
    const size_t count = images.size();
    const size_t cols = std::min(count, size_t(columns)), rows = (count + cols - 1) / cols;
    const size_t tileHeight = imageHeight + captionHeight;
    Ogre::Image sheet(Ogre::PF_BYTE_RGB, Ogre::uint32(cols * tileWidth), Ogre::uint32(rows * tileHeight));
    fill(sheet, 0, 0, sheet.getWidth(), sheet.getHeight(), captionBackground);
    for (size_t i = 0; i < count; ++i) {
        const size_t x = (i % cols) * tileWidth, y = (i / cols) * tileHeight;
        const size_t h = size_t(double(images[i].getHeight()) * tileWidth / images[i].getWidth() + 0.5);
        paste(sheet, x, y, tileWidth, h, images[i]);
        text(sheet, x + 8, y + imageHeight + 5, tileWidth - 16, captions[i]);
    }
    try {
        sheet.save(argv[1]);
    } catch (const Ogre::Exception& e) {
        std::cerr << "contactsheet: cannot write " << argv[1] << ": " << e.getDescription() << "\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc % 2 != 0)
        return usage();
    // Only the image codec is needed: no render system, no window, no log file.
    std::unique_ptr<Ogre::LogManager> logs(new Ogre::LogManager());
    logs->createLog("contactsheet", true, false, true);
    std::unique_ptr<Ogre::Root> root(new Ogre::Root("", "", ""));
    root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const int status = run(argc, argv);
    root.reset();
    logs.reset();
    return status;
}
