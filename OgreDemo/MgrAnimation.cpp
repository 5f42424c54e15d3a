/*
 * Plays Ogre animations in named groups, held in one static registry that the groups join in their
 * constructor and leave in their destructor. Elapsed milliseconds enter through Update, become
 * seconds, and advance a group only while both the global flag and its own flag are set.
 * Animations are then applied to their nodes directly, while animation states merely have their
 * time moved on for Ogre to apply. For a scene, setupAnimations does the whole sequence: Init,
 * filling one group, cueing it and starting it.
 */
#include "MgrAnimation.h"

Ogre::SceneManager* MgrAnimation::mScene = nullptr;
std::map<std::string, AnimationGroup*>* MgrAnimation::ANIMATION_GROUPS =
    new std::map<std::string, AnimationGroup*>();
bool MgrAnimation::playing = false;

void MgrAnimation::Init(Ogre::SceneManager* scene) {
    mScene = scene;
    // Also lifts a global pause; groups registered earlier stay as they are.
    playing = true;
}

AnimationGroup* MgrAnimation::CreateGroup(const std::string& name, ListenerAnimationGroup* listener) {
    if (HasAnimationGroup(name))
        return nullptr;
    // The constructor does the registering, so the registry holds the group from here on and
    // DeleteGroup or Reset frees it.
    return new AnimationGroup(name, listener);
}

bool MgrAnimation::HasAnimationGroup(const std::string& name) {
    return ANIMATION_GROUPS->count(name) != 0;
}

AnimationGroup* MgrAnimation::GetAnimationGroup(const std::string& name) {
    auto it = ANIMATION_GROUPS->find(name);
    return it == ANIMATION_GROUPS->end() ? nullptr : it->second;
}

void MgrAnimation::Reset() {
    Reset(mScene);
}

void MgrAnimation::Reset(Ogre::SceneManager* scene) {
    // The names are copied first because DeleteGroup erases from the map, which would invalidate
    // an iterator walking it.
    std::vector<std::string> names;
    for (const auto& entry : *ANIMATION_GROUPS)
        names.push_back(entry.first);
    for (const std::string& name : names)
        DeleteGroup(name);
    // Groups keep raw pointers to these objects, so they have to be gone by now: a later Update
    // would otherwise use freed animations.
    scene->destroyAllAnimations();
    scene->destroyAllAnimationStates();
}

void MgrAnimation::DeleteGroup(const std::string& name) {
    auto it = ANIMATION_GROUPS->find(name);
    if (it == ANIMATION_GROUPS->end())
        return;
    AnimationGroup* group = it->second;
    // With the entry gone first, the destructor's own lookup finds nothing left to erase.
    ANIMATION_GROUPS->erase(it);
    delete group;
}

void MgrAnimation::Update(long elapsedMilliseconds) {
    if (!playing)
        return;
    const float seconds = static_cast<float>(elapsedMilliseconds) / 1000.0f;
    // End listeners run inside this loop, so one must not delete the group being updated: that
    // would invalidate the iterator.
    for (const auto& entry : *ANIMATION_GROUPS)
        entry.second->update(seconds);
}

void MgrAnimation::Play(const std::string& name) {
    if (AnimationGroup* group = GetAnimationGroup(name))
        group->playing = true;
}

void MgrAnimation::Pause(const std::string& name) {
    if (name.empty()) {
        playing = !playing;
    } else if (AnimationGroup* group = GetAnimationGroup(name)) {
        group->playing = !group->playing;
    }
}

void MgrAnimation::Rewind(const std::string& name) {
    Cue(name, 0);
}

void MgrAnimation::Cue(const std::string& name, float seconds) {
    if (AnimationGroup* group = GetAnimationGroup(name))
        group->cue(seconds);
}

AnimationGroup::AnimationGroup(const std::string& groupName, ListenerAnimationGroup* groupListener)
    : time(0), name(groupName), animations(new std::vector<Ogre::Animation*>()),
      states(new std::vector<Ogre::AnimationState*>()), listener(groupListener), length(0), playing(false) {
    MgrAnimation::ANIMATION_GROUPS->emplace(name, this);
}

AnimationGroup::~AnimationGroup() {
    // Only our own entry: a group made directly under a taken name must not unregister the group
    // that holds the name, or that group could no longer be found nor deleted by Reset.
    auto it = MgrAnimation::ANIMATION_GROUPS->find(name);
    if (it != MgrAnimation::ANIMATION_GROUPS->end() && it->second == this)
        MgrAnimation::ANIMATION_GROUPS->erase(it);
    playing = false;
    time = 0;
    length = 0;
    delete animations;
    delete states;
}

void AnimationGroup::update(float elapsedSeconds) {
    if (!playing)
        return;
    time += elapsedSeconds;
    // Ogre wraps or clamps each state's position by its loop flag, whereas the group's time just
    // keeps growing.
    for (Ogre::AnimationState* state : *states)
        state->addTime(elapsedSeconds);
    for (Ogre::Animation* animation : *animations) {
        // Past its end an animation holds its last pose: with length 2 and time 2.5, t is 2.
        const float t = time > animation->getLength() ? animation->getLength() : time;
        for (const auto& track : animation->_getNodeTrackList()) {
            // Applying an animation adds to the node's current transform, so without this reset
            // the motion would pile up frame after frame.
            if (Ogre::Node* node = track.second->getAssociatedNode())
                node->resetToInitialState();
        }
        animation->apply(t, 1.0f, 1.0f);
    }
    // Only a group with a listener stops at its length; without one it plays on. The flag is
    // cleared before the call so that the listener can cue and play the group again. Time is not
    // reset here, so playing without a cue would end the group again at the next update.
    if (time > length && listener) {
        playing = false;
        listener->animationGroupEnded(name);
    }
}

void AnimationGroup::play() {
    playing = true;
}

void AnimationGroup::pause() {
    playing = !playing;
}

void AnimationGroup::cue(float seconds) {
    // Works on a paused group too, but plain animations show the new time only at the next update
    // that plays.
    time = seconds;
    for (Ogre::AnimationState* state : *states)
        state->setTimePosition(seconds);
}

void AnimationGroup::rewind() {
    cue(0);
}

void AnimationGroup::clear() {
    playing = false;
    time = 0;
    length = 0;
    animations->clear();
    states->clear();
}

void AnimationGroup::add(Ogre::Animation* animation) {
    // Restarts the group's clock but leaves the states added earlier where they are; a cue after
    // the last add brings them back in step.
    time = 0;
    if (animation->getLength() > length)
        length = animation->getLength();
    animations->push_back(animation);
}

void AnimationGroup::add(Ogre::AnimationState* state) {
    time = 0;
    if (state->getLength() > length)
        length = state->getLength();
    // Ogre skips disabled states, so without this the state would advance with no visible effect.
    state->setEnabled(true);
    state->setTimePosition(0);
    states->push_back(state);
}

void setupAnimations(Ogre::SceneManager* sceneManager) {
    MgrAnimation::Init(sceneManager);
    AnimationGroup* group = MgrAnimation::CreateGroup("animations", nullptr);
    if (!group) {
        // Set up again without a Reset in between: start the existing group afresh instead of
        // dereferencing the null that CreateGroup gives for a taken name.
        group = MgrAnimation::GetAnimationGroup("animations");
        group->clear();
    }
    for (const auto& entry : sceneManager->getAnimationStates())
        group->add(entry.second);
    for (const auto& entry : sceneManager->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME)) {
        auto* entity = static_cast<Ogre::Entity*>(entry.second);
        // Null for an entity that has no animation, skeletal or vertex.
        if (Ogre::AnimationStateSet* set = entity->getAllAnimationStates()) {
            for (const auto& state : set->getAnimationStates())
                group->add(state.second);
        }
    }
    MgrAnimation::Cue("animations", 0);
    MgrAnimation::Play("animations");
}
