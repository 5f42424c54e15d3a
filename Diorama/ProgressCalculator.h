#pragma once

#include <OGRE/OgrePrerequisites.h>

#include <vector>

namespace Diorama {

// A tree of progress values in [0, 1]: a leaf counts finished units of work against its range, a
// calculator with children is the average of its children.
class ProgressCalculator {
public:
    ProgressCalculator() = default;
    explicit ProgressCalculator(const Ogre::String& name);
    ProgressCalculator(const ProgressCalculator&) = delete;
    ProgressCalculator& operator=(const ProgressCalculator&) = delete;
    // Deletes the children, in the order they were added.
    virtual ~ProgressCalculator();

    const Ogre::String& GetName() const { return name; }

    // A leaf's own progress; with children, their equally weighted average, recomputed (and stored) on
    // every call.
    float GetProgress();

    // Sets the progress as given, without clamping.
    void SetProgress(float value) { progress = value; }

    // Advances by `amount` units of the range, clamped to [0, 1]; does nothing while the range is not
    // positive.
    void Update(float amount);

    float GetRange() const { return range; }
    // Sets the number of units of work and restarts the progress at 0.
    void SetRange(float value);

    // Creates a child of that name; the parent owns it.
    ProgressCalculator* AddCalculator(const Ogre::String& name);

protected:
    Ogre::String name;
    float progress = 0;
    float range = 0;
    std::vector<ProgressCalculator*> childCalculators; // owned
};

} // namespace Diorama
