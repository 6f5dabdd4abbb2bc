#pragma once

#include "gui/commands/command.h"

#include <bitset>
#include <initializer_list>
#include <utility>

// Enabled states a family of rules decides: each family names only its own
// commands, and the others keep whatever another family gave them.
class TCommandStates {
public:
    TCommandStates() = default;
    TCommandStates(std::initializer_list<std::pair<TCommand, bool>> states)
    {
        for (const auto& [command, enabled] : states)
            set(command, enabled);
    }

    void set(TCommand command, bool enabled)
    {
        m_decided.set(index(command));
        m_enabled.set(index(command), enabled);
    }
    bool decides(TCommand command) const { return m_decided.test(index(command)); }
    // False for a command the family does not decide.
    bool enabled(TCommand command) const { return m_enabled.test(index(command)); }

    // Calls apply(command, enabled) for each decided command, in table order.
    template <typename F>
    void forEachDecided(F apply) const
    {
        for (std::size_t i = 0; i < commandCount; ++i)
            if (m_decided.test(i))
                apply(TCommand(i), m_enabled.test(i));
    }

private:
    static std::size_t index(TCommand command) { return std::size_t(command); }

    std::bitset<commandCount> m_decided;
    std::bitset<commandCount> m_enabled;
};
