/*
 * Computes progress over a tree of calculators: Update advances a leaf, and GetProgress on a
 * parent asks its children recursively.
 */
#include "ProgressCalculator.h"

#include <algorithm>
#include <memory>

namespace Diorama {

ProgressCalculator::ProgressCalculator(const Ogre::String& calculatorName) : name(calculatorName) {}

ProgressCalculator::~ProgressCalculator() {
    for (ProgressCalculator* child : childCalculators)
        delete child;
}

float ProgressCalculator::GetProgress() {
    if (childCalculators.empty())
        return progress;
    progress = 0;
    // Children at 1 and 0.5 weigh 0.5 each and give 0.75, however many children they have
    // themselves.
    const float weight = 1.0f / static_cast<float>(childCalculators.size());
    for (ProgressCalculator* child : childCalculators)
        progress += child->GetProgress() * weight;
    return progress;
}

void ProgressCalculator::Update(float amount) {
    // With range 4, an amount of 1 adds 0.25.
    if (range > 0)
        progress = std::min(1.0f, std::max(0.0f, progress + amount / range));
}

void ProgressCalculator::SetRange(float value) {
    range = value;
    progress = 0;
}

ProgressCalculator* ProgressCalculator::AddCalculator(const Ogre::String& childName) {
    // The unique_ptr frees the child if push_back throws.
    std::unique_ptr<ProgressCalculator> child(new ProgressCalculator(childName));
    childCalculators.push_back(child.get());
    return child.release();
}

} // namespace Diorama
