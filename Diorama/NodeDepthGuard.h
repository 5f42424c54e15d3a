// Bounds the nesting of node elements. The node readers call themselves for every nested node, so a file
// nested deep enough would exhaust the stack; deeper trees than any scene needs are refused instead.
#pragma once

#include <OgreException.h>
#include <OgreString.h>
#include <OgreStringConverter.h>

namespace Diorama {

// Nodes nested deeper than this (the outermost node is level 1) are refused.
const unsigned int MAX_NODE_DEPTH = 1000;

// Counts one level of node nesting for as long as it lives. Fails with InvalidParametersException
// "Nodes are nested deeper than 1000 levels" (raised from `source`) when the level would pass the bound.
class NodeDepthGuard {
public:
    NodeDepthGuard(unsigned int& depth, const char* source) : depth_(depth) {
        if (depth_ >= MAX_NODE_DEPTH)
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "Nodes are nested deeper than " + Ogre::StringConverter::toString(MAX_NODE_DEPTH) +
                            " levels",
                        source);
        ++depth_;
    }
    ~NodeDepthGuard() { --depth_; }
    NodeDepthGuard(const NodeDepthGuard&) = delete;
    NodeDepthGuard& operator=(const NodeDepthGuard&) = delete;

private:
    unsigned int& depth_;
};

} // namespace Diorama
