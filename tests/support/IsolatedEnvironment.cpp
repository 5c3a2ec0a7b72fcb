/*
 * Gives a test its own HOME, LOCALAPPDATA, TMPDIR and XDG_CONFIG_HOME under one fresh temporary
 * folder and unsets CVN_FEED_URL. Each variable's earlier value is recorded the first time it is
 * changed and restored when the object goes, after which the folder is deleted.
 */
#include "support/IsolatedEnvironment.h"

#include <cstdlib>

namespace rackhold::test
{
    IsolatedEnvironment::IsolatedEnvironment()
    {
        // Created under the real temporary folder before TMPDIR moves into it.
        rootFolder = juce::File::createTempFile ("rackhold-test");
        // createTempFile only picks an unused name, so the folder itself is made here.
        rootFolder.createDirectory();

        // The folders exist before the variables point at them, so code under test finds real
        // directories.
        for (auto folder : { home(), localAppData(), temp(), home().getChildFile (".config") })
            folder.createDirectory();

        set ("HOME", home().getFullPathName().toStdString());
        set ("LOCALAPPDATA", localAppData().getFullPathName().toStdString());
        set ("TMPDIR", temp().getFullPathName().toStdString());
        set ("XDG_CONFIG_HOME", home().getChildFile (".config").getFullPathName().toStdString());
        // Unset so that a value from the outer environment cannot reach the test; set still
        // records it for restoring.
        set ("CVN_FEED_URL", std::nullopt);
    }

    IsolatedEnvironment::~IsolatedEnvironment()
    {
        for (auto& [name, value] : saved)
        {
            if (value)
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
        }

        rootFolder.deleteRecursively();
    }

    void IsolatedEnvironment::set (const std::string& name, std::optional<std::string> value)
    {
        // Only the first change of a name records the old value, so repeated calls still restore
        // the value from before construction.
        if (saved.find (name) == saved.end())
        {
            const char* old = ::getenv (name.c_str());
            saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
        }

        if (value)
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }
}
