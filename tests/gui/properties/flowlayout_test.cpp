#include "gui/properties/flowlayout.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Three boxes 100 wide and at least 30, 50 and 20 high, 10 apart, no margins.
class FlowLayoutTest : public ::testing::Test {
protected:
    FlowLayoutTest()
    {
        flow = new TFlowLayout(&holder);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(10);
        for (const int height : {30, 50, 20}) {
            auto* box = new QWidget(&holder);
            box->setFixedWidth(100);
            box->setMinimumHeight(height);
            flow->addWidget(box);
            boxes.append(box);
        }
    }
    void layOut(int width) { flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width))); }
    QWidget holder;
    TFlowLayout* flow;
    QList<QWidget*> boxes;
};

TEST_F(FlowLayoutTest, AWideEnoughRowHoldsAllAtTheHeightOfTheTallest)
{
    EXPECT_EQ(flow->heightForWidth(320), 50);
    layOut(320);
    EXPECT_EQ(boxes[2]->pos(), QPoint(220, 0));
}

TEST_F(FlowLayoutTest, WhatDoesNotFitStartsTheNextRow)
{
    EXPECT_EQ(flow->heightForWidth(319), 50 + 10 + 20);
    layOut(319);
    EXPECT_EQ(boxes[1]->pos(), QPoint(110, 0));
    EXPECT_EQ(boxes[2]->pos(), QPoint(0, 60));
    EXPECT_EQ(flow->heightForWidth(100), 30 + 10 + 50 + 10 + 20);
}

// A row's items share its height, so headings at their feet line up.
TEST_F(FlowLayoutTest, ItemsOfARowTakeItsHeight)
{
    layOut(320);
    for (QWidget* box : boxes)
        EXPECT_EQ(box->height(), 50);
}

TEST_F(FlowLayoutTest, NeverNarrowerThanTheWidestItemAndHiddenItemsTakeNoRoom)
{
    EXPECT_EQ(flow->minimumSize().width(), 100);
    // Asked before it knows its room, it wants one row.
    EXPECT_EQ(flow->sizeHint(), QSize(320, 50));
    boxes[1]->hide();
    EXPECT_EQ(flow->heightForWidth(210), 30);
}

} // namespace
