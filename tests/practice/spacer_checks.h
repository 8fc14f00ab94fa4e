#pragma once

#include "screens/practice/spacer_edit.h"

#include <gtest/gtest.h>

namespace korvanta::practice {

// From none, the spacer's beeps step up one at a time and stop at eight.
inline void expectBeepsFromOffUpToEight(SpacerEdit& spacer) {
    EXPECT_EQ(spacer.beepsLine(), "Off");
    spacer.more();
    EXPECT_EQ(spacer.beepsLine(), "1 beep before each song");
    for (int i = 0; i < 10; ++i) spacer.more();
    EXPECT_EQ(spacer.beeps(), 8);
    EXPECT_FALSE(spacer.canMore());
    EXPECT_EQ(spacer.beepsLine(), "8 beeps before each song");
}

}  // namespace korvanta::practice
