/*
 * Checks that commandTable holds exactly one row for each TCommand value below commandCount and
 * that no name repeats. It also checks that commandDescription returns a reference to that same
 * row, compared by address.
 */
#include "gui/commands/commandtable.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(CommandTable, EveryCommandHasExactlyOneRowUnderAUniqueName)
{
    // Counts the rows per command value. The bound is asserted before indexing, so an out-of-range
    // command stops the test instead of writing past the array.
    int rows[commandCount] = {};
    QSet<QString> names;
    for (const TCommandDescription& row : commandTable()) {
        ASSERT_LT(std::size_t(row.command), commandCount) << row.name;
        ++rows[std::size_t(row.command)];
        EXPECT_FALSE(names.contains(QString::fromLatin1(row.name))) << "repeated name " << row.name;
        names.insert(QString::fromLatin1(row.name));
    }
    for (std::size_t i = 0; i < commandCount; ++i)
        EXPECT_EQ(rows[i], 1) << "command " << i;
    EXPECT_EQ(std::size_t(commandTable().size()), commandCount);
}

TEST(CommandTable, ADescriptionIsItsCommandsRow)
{
    for (const TCommandDescription& row : commandTable())
        EXPECT_EQ(&commandDescription(row.command), &row) << row.name;
}
