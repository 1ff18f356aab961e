// The toolkit layer's shared helpers.
#include "ui/qt/QtSupport.h"

CQN_WidgetRefPtr MakeWidgetRef(QWidget* widget, bool owned)
{
    CQN_WidgetRefPtr ref(std::make_unique<CQN_WidgetRef>().release());
    ref->widget = widget;
    ref->owned = owned;
    return ref;
}

QWidget* WidgetOf(const CQN_Control& control)
{
    const CQN_WidgetRef* ref = control.GetWidgetRef();
    return ref != nullptr ? ref->Get() : nullptr;
}

QObject* ContextOf(const CQN_Control& control)
{
    const CQN_WidgetRef* ref = control.GetWidgetRef();
    return ref != nullptr ? ref->context.get() : nullptr;
}


const QIcon& IconFromFile(const std::string& file)
{
    static std::map<std::string, QIcon> icons;
    auto it = icons.find(file);
    if (it == icons.end())
        it = icons.emplace(file, file.empty() ? QIcon() : QIcon(QString::fromStdString(file))).first;
    return it->second;
}
