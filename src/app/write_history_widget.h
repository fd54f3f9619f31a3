// «Записи в устройство» on the page "Запись\Чтение": the project's history of
// writes into the device, one row a write (date, user, fingerprint, result),
// the latest last; under it the damaged lines that were skipped.
#pragma once

#include <QGroupBox>

#include <filesystem>
#include <optional>

class QLabel;
class QTreeWidget;

class WriteHistoryWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit WriteHistoryWidget(QWidget* parent = nullptr);

    // Reads the history of the project file again; empty for a project without one.
    void showHistoryOf(const std::optional<std::filesystem::path>& projectFile);

private:
    QTreeWidget* records_ = nullptr;
    QLabel* warnings_ = nullptr;
};
