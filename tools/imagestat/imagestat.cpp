// imagestat: what the end-to-end tests need to know about a screenshot.
//
//   imagestat stats FILE [--region X0 Y0 X1 Y1]
//       prints "width W height H mean M stddev S colours N" (mean and deviation of the grey level, 0..255,
//       colours = number of distinct RGB values) of the whole image or of the
//       rectangle (fractions of the image, origin at the top left); exit status 0.
//   imagestat diff FILE_A FILE_B [--exclude X0 Y0 X1 Y1 | --region X0 Y0 X1 Y1]
//       prints "differing N of T": the pixels whose RGB differ, outside the excluded rectangle or inside the
//       region (fractions of the image, origin at the top left); exit status 0 when the images are the same
//       size.
//
// A file that cannot be read as an image gives a message naming it and exit status 2.

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

bool loadImage(const std::string& path, Ogre::Image& image) {
    std::ifstream* file = new std::ifstream(path, std::ios::binary);
    if (!*file) {
        delete file;
        std::cerr << "imagestat: cannot open " << path << "\n";
        return false;
    }
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(path, file, true));
    std::string::size_type dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "png" : path.substr(dot + 1);
    try {
        image.load(stream, ext);
    } catch (const Ogre::Exception& e) {
        std::cerr << "imagestat: " << path << " is not a readable image: " << e.getDescription() << "\n";
        return false;
    }
    return true;
}

void rgb(const Ogre::Image& image, std::size_t x, std::size_t y, int out[3]) {
    Ogre::ColourValue c = image.getColourAt(x, y, 0);
    out[0] = static_cast<int>(std::lround(c.r * 255));
    out[1] = static_cast<int>(std::lround(c.g * 255));
    out[2] = static_cast<int>(std::lround(c.b * 255));
}

int stats(const std::string& path, const Rect& region) {
    Ogre::Image image;
    if (!loadImage(path, image))
        return 2;
    double sum = 0, sumSq = 0, n = 0;
    std::set<int> colours;
    const std::size_t w = image.getWidth(), h = image.getHeight();
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            if (!region.contains((x + 0.5) / w, (y + 0.5) / h))
                continue;
            int c[3];
            rgb(image, x, y, c);
            double grey = (c[0] + c[1] + c[2]) / 3.0;
            sum += grey;
            sumSq += grey * grey;
            ++n;
            colours.insert((c[0] << 16) | (c[1] << 8) | c[2]);
        }
    const double mean = n > 0 ? sum / n : 0;
    const double var = n > 0 ? sumSq / n - mean * mean : 0;
    std::printf("width %zu height %zu mean %.3f stddev %.3f colours %zu\n", w, h, mean,
                std::sqrt(var > 0 ? var : 0), colours.size());
    return 0;
}

int diff(const std::string& a, const std::string& b, const Rect& region, const Rect& exclude) {
    Ogre::Image ia, ib;
    if (!loadImage(a, ia) || !loadImage(b, ib))
        return 2;
    if (ia.getWidth() != ib.getWidth() || ia.getHeight() != ib.getHeight()) {
        std::cerr << "imagestat: " << a << " and " << b << " differ in size\n";
        return 1;
    }
    const std::size_t w = ia.getWidth(), h = ia.getHeight();
    std::size_t differing = 0, total = 0;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
            if (!region.contains(fx, fy) || exclude.contains(fx, fy))
                continue;
            ++total;
            int ca[3], cb[3];
            rgb(ia, x, y, ca);
            rgb(ib, x, y, cb);
            if (ca[0] != cb[0] || ca[1] != cb[1] || ca[2] != cb[2])
                ++differing;
        }
    std::printf("differing %zu of %zu\n", differing, total);
    return 0;
}

int usage() {
    std::cerr << "usage: imagestat stats FILE [--region X0 Y0 X1 Y1]\n       imagestat diff FILE_A FILE_B "
                 "[--exclude|--region X0 Y0 X1 Y1]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    // Only the image codec is needed: no render system, no window, no log file.
    std::unique_ptr<Ogre::LogManager> logs(new Ogre::LogManager());
    logs->createLog("imagestat", true, false, true);
    std::unique_ptr<Ogre::Root> root(new Ogre::Root("", "", ""));
    root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
    int status = 0;
    auto rect = [&](int at, const char* flag, Rect& out) {
        if (std::string(argv[at]) != flag)
            return false;
        out = Rect{std::atof(argv[at + 1]), std::atof(argv[at + 2]), std::atof(argv[at + 3]),
                   std::atof(argv[at + 4])};
        return true;
    };
    Rect area{0, 0, 1, 1}, none;
    if (command == "stats" && (argc == 3 || (argc == 8 && rect(3, "--region", area)))) {
        status = stats(argv[2], area);
    } else if (command == "diff" &&
               (argc == 4 || (argc == 9 && (rect(4, "--exclude", none) || rect(4, "--region", area))))) {
        status = diff(argv[2], argv[3], area, none);
    } else {
        status = usage();
    }
    root.reset();
    logs.reset();
    return status;
}
