#pragma once

// Lets the briefcase container reach the record modules: each table a record module owns is
// registered with the store once, when the first record module is made. Until then (a run
// that makes only the store's own modules) the container works on those tables table-wise.
void RegisterBriefcaseRecordModules();
