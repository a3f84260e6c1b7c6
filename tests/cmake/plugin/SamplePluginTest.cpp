// A module from kf_add_qt_plugin is one Qt accepts as a plug-in: its metadata reads and its
// factory object is created.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPluginLoader>

TEST(QtPlugin, LoadsThroughQt)
{
    QPluginLoader loader(QStringLiteral(KF_SAMPLE_PLUGIN_FILE));
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(),
              QStringLiteral("org.qt-project.Qt.QImageIOHandlerFactoryInterface"));
    QObject *plugin = loader.instance();
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
    EXPECT_STREQ(plugin->metaObject()->className(), "SamplePlugin");
    EXPECT_TRUE(loader.unload());
}
