#pragma once

// The rows of one template list (rounds, heats or socials), in the order
// the server pushed them, updated by id and never reset.

#include "ui/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <vector>

namespace korvanta::practice {

struct TemplateRow {
    QString id;
    QString name;
    QString summary;
    QString initials;
    int hue = 0;
    bool selected = false;

    bool operator==(const TemplateRow&) const = default;
};

class TemplateListModel : public KeyedListModel<TemplateRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its list controller")
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, SummaryRole, InitialsRole, HueRole, SelectedRole };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(std::vector<TemplateRow> rows);
};

}  // namespace korvanta::practice
