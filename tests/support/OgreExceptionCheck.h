#pragma once

// Checks that a call fails with a given Ogre exception type, description and source:
//     EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
//         [&] { ParseLightType("x"); }, "Invalid light type specified: x",
//         "DioramaUtilities::ParseLightType"));
// Ogre 1.12 exceptions keep no error number; the exception type stands for it.

#include <OGRE/OgreException.h>

#include <gtest/gtest.h>

#include <string>

namespace orvane_test {

template <class ExceptionType, class Call>
testing::AssertionResult ThrowsOgre(Call&& call, const std::string& description, const std::string& source) {
    try {
        call();
    } catch (const ExceptionType& error) {
        if (error.getDescription() != description || error.getSource() != source)
            return testing::AssertionFailure()
                   << "got description \"" << error.getDescription() << "\" from \"" << error.getSource()
                   << "\", expected \"" << description << "\" from \"" << source << "\"";
        return testing::AssertionSuccess();
    } catch (const Ogre::Exception& error) {
        return testing::AssertionFailure() << "wrong exception type: " << error.what();
    }
    return testing::AssertionFailure() << "no exception";
}

} // namespace orvane_test
