/*
 * Declares the list model QML uses to browse one folder under a root. Each writable property has a
 * setter that relists the entries, and the model implements QQmlParserStatus so the first listing
 * waits until QML has set every initial property.
 */
#ifndef VFILESMODEL_H
#define VFILESMODEL_H

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QQmlParserStatus>
#include <QStringList>

// The entries of one folder for QML list views, confined to a root folder, with names
// translated in a translation context.
class VFilesModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged)
    Q_PROPERTY(bool showDirs READ showDirs WRITE setShowDirs NOTIFY showDirsChanged)
    Q_PROPERTY(QStringList fileFilter READ fileFilter WRITE setFileFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList dirFilter READ dirFilter WRITE setDirFilter NOTIFY dirFilterChanged)
    Q_PROPERTY(bool showDotDot READ showDotDot WRITE setShowDotDot NOTIFY showDotDotChanged)
    Q_PROPERTY(QString rootDir READ rootDir WRITE setRootDir NOTIFY rootDirChanged)
    Q_PROPERTY(bool isRootDir READ isRootDir NOTIFY isRootDirChanged)
    Q_PROPERTY(QString currentDir READ currentDir)
    Q_PROPERTY(QString translateContext READ translateContext WRITE setTranslateContext NOTIFY
                   translateContextChanged)
    Q_PROPERTY(SortType sort READ sort WRITE setSort NOTIFY sortChanged)
public:
    // Q_ENUM lets QML write VFilesModel.SortByTime.
    enum SortType { SortByName = 0, SortByTime = 1 };
    Q_ENUM(SortType)

    enum Roles {
        // Roles run consecutively from 33 and are exposed to QML under the names in roleNames. The
        // two Tr roles pass names through the model's translation context.
        FileNameRole = 33,
        BaseNameRole,
        PathRole,
        DirPathRole,
        CompleteBaseNameRole,
        IsDirRole,
        SuffixRole,
        CompleteSuffixRole,
        IsDotDotRole,
        DirNameRole,
        BaseNameTrRole,
        FileNameTrRole
    };

    explicit VFilesModel(QObject *parent = nullptr);

    // Newest first by the instant of the last change, the given order kept among equals. Not
    // QDir::Time: Qt 6.4 compares local wall clock times as if they were UTC, so files written
    // either side of a change to winter time come out of order.
    static void sortNewestFirst(QFileInfoList &entries);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory);
    bool showDirs() const { return m_showDirs; }
    void setShowDirs(bool show);
    QStringList fileFilter() const { return m_fileFilter; }
    void setFileFilter(const QStringList &filter);
    QStringList dirFilter() const { return m_dirFilter; }
    void setDirFilter(const QStringList &filter);
    bool showDotDot() const { return m_showDotDot; }
    void setShowDotDot(bool show);
    QString rootDir() const { return m_rootDir; }
    void setRootDir(const QString &rootDir);
    bool isRootDir() const { return m_isRootDir; }
    // The process working directory, not the directory property. There is no notify signal, so QML
    // bindings to it never refresh.
    QString currentDir() const;
    QString translateContext() const { return QString::fromLatin1(m_translateContext); }
    SortType sort() const { return m_sort; }

    Q_INVOKABLE int indexOf(const QString &path) const;

    void classBegin() override;
    void componentComplete() override;

public slots:
    // Returns false at the root or when the parent can't be entered; otherwise it moves to the
    // parent folder.
    bool cdUp();
    void setTranslateContext(const QString &context);
    // Public, so callers can relist after files change on disk; it doesn't check m_complete.
    void fill();
    void setSort(VFilesModel::SortType sort);

signals:
    void directoryChanged();
    void showDirsChanged();
    void filterChanged();
    void dirFilterChanged();
    void showDotDotChanged();
    void rootDirChanged();
    void isRootDirChanged();
    void translateContextChanged(const QString &context);
    void sortChanged(VFilesModel::SortType sort);

private:
    QFileInfoList listed(const QDir &folder, const QStringList &filter,
                         QDir::Filters filters) const;
    static QString cleanAbsolute(const QString &path);
    bool insideRoot(const QString &path) const;
    void updateIsRootDir();
    void refill();
    QString translated(const QString &name) const;

    // Row order: optional "..", then directories, then files, each group sorted by m_sort.
    QList<QFileInfo> m_entries;
    QString m_directory;
    bool m_showDirs = true;
    QStringList m_fileFilter{QStringLiteral("*")};
    QStringList m_dirFilter{QStringLiteral("*")};
    bool m_showDotDot = false;
    QString m_rootDir;
    // Stays true for a model built from C++, so its setters list at once; classBegin clears it for
    // QML-built ones.
    bool m_complete = true;
    bool m_isRootDir = false;
    // Default translation context for the two Tr roles.
    QByteArray m_translateContext = "VFilesModel";
    SortType m_sort = SortByName;
};

#endif // VFILESMODEL_H
