#pragma once

#include <QString>

// The product's fixed names: title, backup archive name and comment, splash limits.
inline const QString ProductTitle = QStringLiteral("Pavilo");
inline constexpr int SplashMaxHeight = 0; // 0 = no constraint
inline constexpr int SplashMaxWidth = 0;
inline const QString BackupArchiveBaseName = QStringLiteral("Pavilo v1_Backup");
inline const QString BackupComment = QStringLiteral("PV v1 full backup");
