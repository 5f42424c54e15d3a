#pragma once

#include <OGRE/Ogre.h>

#include <map>
#include <string>
#include <vector>

class AnimationGroup;

// Told when a playing group passes its length.
class ListenerAnimationGroup {
public:
    virtual void animationGroupEnded(std::string groupName) = 0;

protected:
    ~ListenerAnimationGroup() = default;
};

// Named animation groups of one scene manager, each with its own clock, played together by Update.
// A class of static members only: the program has one scene and one registry.
class MgrAnimation {
public:
    static Ogre::SceneManager* mScene;
    // Group name -> group, in name order. Created before main() and never freed.
    static std::map<std::string, AnimationGroup*>* ANIMATION_GROUPS;
    // Global play flag: Update does nothing while it is false.
    static bool playing;

    static void Init(Ogre::SceneManager* scene);
    // The new group, or null when a group of that name is registered already.
    static AnimationGroup* CreateGroup(const std::string& name, ListenerAnimationGroup* listener);
    static bool HasAnimationGroup(const std::string& name);
    static AnimationGroup* GetAnimationGroup(const std::string& name);
    // Deletes every group, then every animation and animation state of mScene (Init must have run).
    static void Reset();
    // Deletes every group, then every animation and animation state of `scene`: for a caller that
    // knows the scene manager it takes down, which need not be the last one set up.
    static void Reset(Ogre::SceneManager* scene);
    static void DeleteGroup(const std::string& name);
    static void Update(long elapsedMilliseconds);
    static void Play(const std::string& name);
    // The empty name toggles the global flag; a registered name toggles that group.
    static void Pause(const std::string& name);
    static void Rewind(const std::string& name);
    static void Cue(const std::string& name, float seconds);
};

// Ogre animations and animation states under one name and one clock (seconds).
class AnimationGroup {
public:
    float time;
    std::string name;
    std::vector<Ogre::Animation*>* animations;  // owned vector; the animations are Ogre's
    std::vector<Ogre::AnimationState*>* states; // owned vector; the states are Ogre's
    ListenerAnimationGroup* listener;           // optional, not owned
    float length;                               // longest of what was added, in seconds
    bool playing;

    // Registers itself under its name unless that name is taken.
    AnimationGroup(const std::string& name, ListenerAnimationGroup* listener);
    ~AnimationGroup();

    AnimationGroup(const AnimationGroup&) = delete;
    AnimationGroup& operator=(const AnimationGroup&) = delete;

    void update(float elapsedSeconds);
    void play();
    void pause();
    void cue(float seconds);
    void rewind();
    void clear();
    void add(Ogre::Animation* animation);
    void add(Ogre::AnimationState* state);
};

// Puts every animation state of the scene (node animations and entities' skeletal ones) into the
// group "animations", cued to 0 and playing.
void setupAnimations(Ogre::SceneManager* sceneManager);
