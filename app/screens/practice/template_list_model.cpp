#include "template_list_model.h"

namespace korvanta::practice {

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
    const TemplateRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case IdRole:
            return row->id;
        case Qt::DisplayRole:
        case NameRole:
            return row->name;
        case SummaryRole:
            return row->summary;
        case InitialsRole:
            return row->initials;
        case HueRole:
            return row->hue;
        case SelectedRole:
            return row->selected;
        default:
            return {};
    }
}

QHash<int, QByteArray> TemplateListModel::roleNames() const {
    return {{IdRole, "templateId"},     {NameRole, "name"}, {SummaryRole, "summary"},
            {InitialsRole, "initials"}, {HueRole, "hue"},   {SelectedRole, "selected"}};
}

void TemplateListModel::replace(std::vector<TemplateRow> rows) {
    replaceRows(
        std::move(rows), [](const TemplateRow& row) { return row.id; },
        [](const TemplateRow& a, const TemplateRow& b) { return a == b; });
}

}  // namespace korvanta::practice
