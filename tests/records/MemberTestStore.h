#pragma once

// A store for the member and user-field tests, made by the test in its sandbox from the
// program's own definition scripts: an SQLite file, an embedded Firebird file, or the
// briefcase files (a database on the test MariaDB or Firebird server as well); empty, or holding
// the demonstration show. The modules the member screen uses are created into their globals in
// the program's order, as a run of the program does.

#include "support/TestStore.h"

namespace pavilo::test {

enum class MemberStoreContent { Empty, Demonstration };

class MemberStore : public TestStore {
public:
    MemberStore(StoreKind kind, MemberStoreContent content);
    ~MemberStore() override;

    void restart() override;

private:
    void createModules() override;
    void releaseModules() override;
};

} // namespace pavilo::test
