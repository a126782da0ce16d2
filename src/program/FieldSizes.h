#pragma once

// Storage sizes of text fields of the open store; 0 until a successful logon.
extern int dbpwNameBusiness;
extern int dbpwNameLast;
extern int dbpwNameFirst;
extern int dbpwAddress;
extern int dbpwAddressCity;
extern int dbpwAddressState;
extern int dbpwAddressZip;
extern int dbpwAddressCountry;
extern int dbpwUserFieldId;
extern int dbpwUserFieldValue;
extern int dbpwSession;
extern int dbpwItemDescription;
extern int dbpwItemUnit;
