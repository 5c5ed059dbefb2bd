/*
 * Holds one program-wide factory and builds the documents through it; create() gives null while
 * the factory is empty.
 */
#include "app/shell/ShellDocuments.h"

namespace
{
    ShellDocuments::Factory& installedFactory()
    {
        // Built on first use.
        static ShellDocuments::Factory factory;
        return factory;
    }
}

void ShellDocuments::setFactory (Factory factory)
{
    installedFactory() = std::move (factory);
}

std::unique_ptr<ShellDocuments> ShellDocuments::create (ShellDocumentsHost& host)
{
    return installedFactory() ? installedFactory() (host) : nullptr;
}
