/*
 * Parses dotted version texts, writes them back in shortened form and folds the three components
 * into one integer, on which Compare relies.
 */
#include "Version.h"

#include <algorithm>
#include <limits>

#include "DioramaOgreCompat.h"

#include <OGRE/OgreStringConverter.h>

namespace Diorama {

Version::Version(int majorNumber, int minorNumber, int patchNumber)
    : major(majorNumber), minor(minorNumber), patch(patchNumber) {}

Version::Version(const Ogre::String& text) {
    int* components[3] = {&major, &minor, &patch};
    size_t position = 0;
    // Components the text does not reach keep their initial 0, and text after a third dot is
    // ignored.
    for (int index = 0; index < 3 && position < text.length(); ++index) {
        size_t dot = text.find('.', position);
        // Reads the integer at the start of the rest, stopping at the dot.
        *components[index] = OgreCompat::ParseInt(text.substr(position), 0);
        if (dot == Ogre::String::npos)
            break;
        position = dot + 1;
    }
}

void Version::ToString(Ogre::String& text) const {
    // The last non-zero component sets the count, so 0.0.3 keeps its leading zeros while 1.0.0
    // becomes "1".
    int count = patch != 0 ? 3 : minor != 0 ? 2 : major != 0 ? 1 : 0;
    if (count == 0) {
        text = "0";
        return;
    }
    const int components[3] = {major, minor, patch};
    text = Ogre::StringConverter::toString(components[0]);
    for (int index = 1; index < count; ++index) {
        text += ".";
        text += Ogre::StringConverter::toString(components[index]);
    }
}

Ogre::String Version::ToString() const {
    Ogre::String text;
    ToString(text);
    return text;
}

namespace {
// Version texts come from scene files: numbers too large for the integer form saturate instead of
// overflowing.
int Saturate(long long value) {
    return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                std::min<long long>(std::numeric_limits<int>::max(), value)));
}
} // namespace

int Version::ToInt() const {
    // Widened before multiplying, so large components cannot overflow; 1.7.4 gives 10704.
    return Saturate(static_cast<long long>(major) * 10000 + static_cast<long long>(minor) * 100 + patch);
}

int Version::Compare(const Version& a, const Version& b) {
    // 1.8.0 against 1.7.4 gives 10800 - 10704 = 96. Versions that fold to the same integer compare
    // equal, such as 1.0.100 and 1.1.0.
    return Saturate(static_cast<long long>(a.ToInt()) - b.ToInt());
}

} // namespace Diorama
