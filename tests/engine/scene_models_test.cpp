// The default models load into the engine as the scene and the players
// expect them.
#include <sstream>

#include "engine/anim.h"
#include "engine/scene_fixture.h"
#include "mkdata/figure.h"

TEST_F(SceneDataTest, DefaultModelsLoadWithTheFiguresJoints) {
    ModelLibOpen();
    Visual* player = ModelLoadVisual("Player_Reference.agt", "Player_Reference");
    ASSERT_NE(player, nullptr);
    // One joint per limb, in the order the animations pose them.
    ASSERT_EQ(player->NMatrices, kFigureJoints);
    for (int j = 0; j < kFigureJoints; ++j) EXPECT_STREQ(player->MatrixNames[j], kFigure[j].name);
    EXPECT_FLOAT_EQ(player->Box.min.y, 0.0f);
    EXPECT_FLOAT_EQ(player->Box.max.y, 90.0f);

    SceneFrame* park = ModelLoad("park\\park.agt");
    ASSERT_NE(park, nullptr);
    for (const char* part : {"pitch", "lines", "goals", "nets", "stand", "E0sky"}) {
        SceneFrame* f = FrameFind(part);
        ASSERT_NE(f, nullptr) << part;
        EXPECT_NE(f->FirstVisual, nullptr) << part;
    }
    EXPECT_NE(ModelLoad("palla.AGT"), nullptr);
    EXPECT_NE(ModelLoad("ballshad.AGT"), nullptr);
    ModelLibClose();
}

TEST_F(SceneDataTest, EveryPlayerAnimationFitsTheReferenceModel) {
    const std::string list = ReadFile(DefaultDataRoot() + "/data/models/anim.dat");
    std::istringstream in(list);
    std::string name;
    int rows = 0;
    while (in >> name) {
        Animation* an = AnimationCreate();
        AnimationLoad(an, name.c_str());
        EXPECT_EQ(an->NMatrices, kFigureJoints + 1) << name;
        EXPECT_GE(an->NKeys, 2) << name;
        ++rows;
    }
    EXPECT_EQ(rows, 168);
    EXPECT_EQ(NPlayerObjects, 168);
    AnimReset();
}
