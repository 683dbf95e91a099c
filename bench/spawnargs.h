#pragma once
// The argument and environment vectors for posix_spawn of a benchmark's child, which runs on
// the Qt platform given whatever this process's environment names.

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h> // environ

namespace taksivo::bench {

class SpawnArgs {
public:
    SpawnArgs(std::vector<std::string> args, const std::string& platform)
        : m_args(std::move(args)), m_env{"QT_QPA_PLATFORM=" + platform} {
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                m_env.emplace_back(*e);
        m_argv = pointers(m_args);
        m_envp = pointers(m_env);
    }
    SpawnArgs(const SpawnArgs&) = delete;
    SpawnArgs& operator=(const SpawnArgs&) = delete;

    char* program() { return m_argv[0]; }
    char** argv() { return m_argv.data(); }
    char** envp() { return m_envp.data(); }

private:
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& t : texts)
            list.push_back(t.data());
        list.push_back(nullptr);
        return list;
    }

    std::vector<std::string> m_args, m_env;
    std::vector<char*> m_argv, m_envp;
};

} // namespace taksivo::bench
