#pragma once

#include <QString>
#include <QStringList>

// The pages of the preferences screen: the tree's nodes, the page each child shows and the
// section of field definitions a user-field page opens.
struct PreferenceNode {
    QString parentText; // empty for a root node
    QString text;
    QString pageName; // empty: the node shows only the heading
};

const QList<PreferenceNode>& PreferenceNodes();

// "UserCustomer" for "Frame_UserCustomer"; empty for the other pages.
QString PreferenceSectionKey(const QString& pageName);
bool IsUserFieldPage(const QString& pageName);

inline const QString BusinessPage = QStringLiteral("Frame_ControlBusiness");
inline const QString SessionPage = QStringLiteral("Frame_ControlSession");
inline const QString SessionPackagePage = QStringLiteral("Frame_ControlSessionPackage");
inline const QString MemberNamePage = QStringLiteral("Frame_UserCustomerName");

// Registers the eleven page classes ("T" + page name) and nothing else.
void RegisterPreferencePageClasses();
