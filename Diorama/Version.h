#pragma once

#include <OGRE/OgrePrerequisites.h>

namespace Diorama {

// A three-part version number such as 1.7.4.
class Version {
public:
    Version() = default;
    Version(int major, int minor, int patch);
    // Up to three dot-separated integers; components that are missing or do not start with a number
    // are 0 ("1.7" is 1.7.0, "1.7.4.2" is 1.7.4).
    Version(const Ogre::String& text);

    int GetMajor() const { return major; }
    int GetMinor() const { return minor; }
    int GetPatch() const { return patch; }

    // The components up to the last non-zero one ("1.8" for 1.8.0, "0.0.3"); "0" for 0.0.0.
    void ToString(Ogre::String& text) const;
    Ogre::String ToString() const;

    // major * 10000 + minor * 100 + patch; minor or patch numbers of 100 and above overlap.
    int ToInt() const;

    // Negative when a is older than b, 0 when equal, positive when a is newer.
    static int Compare(const Version& a, const Version& b);

private:
    int major = 0;
    int minor = 0;
    int patch = 0;
};

} // namespace Diorama
