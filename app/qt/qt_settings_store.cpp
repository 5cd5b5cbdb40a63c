/*
 * Keeps the program's settings in an INI-format QSettings. That is either the per-user file for
 * the organisation and application, or, when the environment variable names a folder, a ".conf"
 * file inside it. Keys are "group/key" paths, so each group becomes an INI section.
 * KeepQtSettingsWithTheStore reuses the store's location to send Qt's own native-format user
 * settings to the same folder.
 */
#include "app/qt/qt_settings_store.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace zorv {
namespace {

// Example: group "Paths" and key "Last" give "Paths/Last".
QString Key(std::string_view group, std::string_view key) {
    return QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size())) + '/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

void KeepQtSettingsWithTheStore() {
    // A temporary store is built only to learn where its file would be, so the same environment
    // variable is honoured.
    const QString file = QString::fromStdString(QtSettingsStore().FileName());
    // The folder of the store's file: the organisation's folder.
    const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

QtSettingsStore::QtSettingsStore() {
    const QByteArray folder = qgetenv(kSettingsDirVariable);
    if (folder.isEmpty()) {
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                kSettingsOrganisation, kSettingsApplication);
    } else {
        // The same layout as the user's configuration, inside that folder.
        settings_ = std::make_unique<QSettings>(QString::fromLocal8Bit(folder) + '/' +
                                                    kSettingsOrganisation + '/' +
                                                    kSettingsApplication + ".conf",
                                                QSettings::IniFormat);
    }
}

QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::ReadText(std::string_view group, std::string_view key,
                                      std::string_view defaultValue) const {
    const QVariant value = settings_->value(Key(group, key));
    // Only an absent key gives the default; a key stored with an empty value gives "".
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    return value.toString().toStdString();
}

void QtSettingsStore::WriteText(std::string_view group, std::string_view key,
                                std::string_view value) {
    settings_->setValue(Key(group, key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::Flush() {
    // sync writes pending changes to the file and also rereads changes made to it by others.
    settings_->sync();
}

std::string QtSettingsStore::FileName() const {
    return settings_->fileName().toStdString();
}

}  // namespace zorv
