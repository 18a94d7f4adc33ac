/*
 * Lists one folder's entries as a QML list model, one QFileInfo per row, with data mapping each
 * role to a property of that QFileInfo. Each property setter stores its value and calls refill.
 * refill relists through fill only once componentComplete has run, so the properties QML sets
 * while creating the object produce a single listing. fill rebuilds the rows in this order: an
 * optional "..", then subdirectories, then files. It lists nothing when the folder lies outside
 * rootDir, and it drops file links whose targets leave the root. updateIsRootDir keeps isRootDir
 * in step whenever directory or rootDir change.
 */
#include "vfilesmodel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <algorithm>

// Starts at the process working directory, with the filesystem root as rootDir. m_isRootDir is set
// directly here, without emitting a signal.
VFilesModel::VFilesModel(QObject *parent)
    : QAbstractListModel(parent), m_directory(QDir::currentPath()), m_rootDir(QDir::rootPath())
{
    m_isRootDir = cleanAbsolute(m_directory) == cleanAbsolute(m_rootDir);
}

int VFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant VFilesModel::data(const QModelIndex &index, int role) const
{
    // Rows outside the list give an empty QVariant; an unknown role is logged as critical and also
    // gives one.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return QVariant();
    const QFileInfo &entry = m_entries.at(index.row());
    switch (role) {
    case FileNameRole:
        return entry.fileName();
    case BaseNameRole:
        return entry.baseName();
    case PathRole:
        return entry.absoluteFilePath();
    case DirPathRole:
        return entry.absolutePath();
    case CompleteBaseNameRole:
        return entry.completeBaseName();
    case IsDirRole:
        return entry.isDir();
    case SuffixRole:
        return entry.suffix();
    case CompleteSuffixRole:
        return entry.completeSuffix();
    // True only for the synthetic ".." row that fill adds.
    case IsDotDotRole:
        return entry.fileName() == QLatin1String("..");
    case DirNameRole:
        // The last component of the entry's own path, e.g. "/data/logs" gives "logs".
        return QDir(entry.absoluteFilePath()).dirName();
    case BaseNameTrRole:
        return translated(entry.baseName());
    case FileNameTrRole:
        return translated(entry.fileName());
    default:
        qCritical("unknown role");
        return QVariant();
    }
}

QHash<int, QByteArray> VFilesModel::roleNames() const
{
    return {{FileNameRole, "fileName"},
            {BaseNameRole, "baseName"},
            {PathRole, "path"},
            {DirPathRole, "dirPath"},
            {CompleteBaseNameRole, "completeBaseName"},
            {IsDirRole, "isDir"},
            {SuffixRole, "suffix"},
            {CompleteSuffixRole, "completeSuffix"},
            {IsDotDotRole, "isDotDot"},
            {DirNameRole, "dirName"},
            {BaseNameTrRole, "baseNameTr"},
            {FileNameTrRole, "fileNameTr"}};
}

void VFilesModel::setDirectory(const QString &directory)
{
    // Compared as plain strings, so "/a/" after "/a" counts as a change and relists. A directory
    // outside the root is stored and simply lists nothing.
    if (m_directory == directory)
        return;
    m_directory = directory;
    updateIsRootDir();
    refill();
    emit directoryChanged();
}

void VFilesModel::setShowDirs(bool show)
{
    if (m_showDirs == show)
        return;
    m_showDirs = show;
    refill();
    emit showDirsChanged();
}

void VFilesModel::setFileFilter(const QStringList &filter)
{
    if (m_fileFilter == filter)
        return;
    m_fileFilter = filter;
    refill();
    emit filterChanged();
}

void VFilesModel::setDirFilter(const QStringList &filter)
{
    if (m_dirFilter == filter)
        return;
    m_dirFilter = filter;
    emit dirFilterChanged();
}

void VFilesModel::setShowDotDot(bool show)
{
    if (m_showDotDot == show)
        return;
    m_showDotDot = show;
    refill();
    emit showDotDotChanged();
}

void VFilesModel::setRootDir(const QString &rootDir)
{
    if (m_rootDir == rootDir)
        return;
    // A root that isn't a directory is only logged. It is still stored, and fill lists nothing
    // while it stays that way.
    if (!QFileInfo(rootDir).isDir())
        qCritical().noquote() << QStringLiteral("root dir '\"%1\"' doesn't exists").arg(rootDir);
    m_rootDir = rootDir;
    updateIsRootDir();
    refill();
    emit rootDirChanged();
}

QString VFilesModel::currentDir() const
{
    return QDir::currentPath();
}

int VFilesModel::indexOf(const QString &path) const
{
    // A relative path is resolved against the process working directory, not against directory.
    // Returns -1 when no row matches.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).absoluteFilePath() == absolute)
            return row;
    }
    return -1;
}

void VFilesModel::classBegin()
{
    // While QML assigns initial properties, refill is skipped; componentComplete then does the one
    // fill.
    m_complete = false;
}

void VFilesModel::componentComplete()
{
    m_complete = true;
    fill();
}

bool VFilesModel::cdUp()
{
    // At the root it refuses. It also returns false when QDir::cdUp fails, such as at the
    // filesystem root or when the parent doesn't exist.
    if (m_isRootDir)
        return false;
    QDir folder(m_directory);
    if (!folder.cdUp())
        return false;
    setDirectory(folder.absolutePath());
    return true;
}

void VFilesModel::setTranslateContext(const QString &context)
{
    // Stored as Latin-1 bytes, and compared after the conversion.
    const QByteArray bytes = context.toLatin1();
    if (m_translateContext == bytes)
        return;
    m_translateContext = bytes;
    refill();
    emit translateContextChanged(context);
}

void VFilesModel::fill()
{
    // A full reset rather than row inserts, so views drop every row and rebuild.
    beginResetModel();
    m_entries.clear();
    const QDir folder(m_directory);
    if (insideRoot(m_directory) && folder.exists() && QFileInfo(m_rootDir).isDir()) {
        // ".." is offered only below both the filesystem root and the configured root, so it never
        // leads above rootDir.
        if (m_showDotDot && !folder.isRoot() &&
            cleanAbsolute(m_directory) != cleanAbsolute(m_rootDir))
            m_entries.append(QFileInfo(folder, QStringLiteral("..")));
        if (m_showDirs) {
            // Directory links are left out entirely, while file links are filtered by target
            // below.
            m_entries +=
                listed(folder, m_dirFilter, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        }
        const QFileInfoList files = listed(folder, m_fileFilter, QDir::Files);
        // A link may point anywhere: only one whose target lies inside the root is listed.
        const QString root = QFileInfo(m_rootDir).canonicalFilePath() + QLatin1Char('/');
        for (const QFileInfo &file : files) {
            // With root "/data", a link to "/data/a.txt" is kept and one to "/etc/hosts" is
            // dropped. A dangling link has an empty canonical path and is dropped too.
            if (!file.isSymLink() || file.canonicalFilePath().startsWith(root))
                m_entries.append(file);
        }
    }
    endResetModel();
}

QFileInfoList VFilesModel::listed(const QDir &folder, const QStringList &filter,
                                  QDir::Filters filters) const
{
    // QDir sorts by name first, so SortByTime's stable sort keeps name order among files with
    // equal times.
    QFileInfoList entries = folder.entryInfoList(filter, filters, QDir::Name);
    if (m_sort == SortByTime)
        sortNewestFirst(entries);
    return entries;
}

void VFilesModel::sortNewestFirst(QFileInfoList &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        // Milliseconds since the epoch compare instants, not local wall-clock times.
        return a.lastModified().toMSecsSinceEpoch() > b.lastModified().toMSecsSinceEpoch();
    });
}

void VFilesModel::setSort(VFilesModel::SortType sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    refill();
    emit sortChanged(sort);
}

QString VFilesModel::cleanAbsolute(const QString &path)
{
    // Relative paths resolve against the working directory, and "." and ".." are removed
    // textually, without following links: "/x/docs/../etc/" gives "/x/etc".
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool VFilesModel::insideRoot(const QString &path) const
{
    // Compared on cleaned paths and whole components: "/x/docs-private" and "/x/docs/../etc"
    // are outside "/x/docs".
    const QString folder = cleanAbsolute(path);
    QString root = cleanAbsolute(m_rootDir);
    if (folder == root)
        return true;
    // A root of "/" already ends in '/', so every absolute path counts as inside it.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return folder.startsWith(root);
}

void VFilesModel::updateIsRootDir()
{
    const bool isRoot = cleanAbsolute(m_directory) == cleanAbsolute(m_rootDir);
    // The signal is emitted only when the value actually flips.
    if (m_isRootDir == isRoot)
        return;
    m_isRootDir = isRoot;
    emit isRootDirChanged();
}

void VFilesModel::refill()
{
    if (m_complete)
        fill();
}

QString VFilesModel::translated(const QString &name) const
{
    // Names are looked up by their UTF-8 bytes, so a Cyrillic name without a translation
    // comes back unchanged.
    const QByteArray source = name.toUtf8();
    // Falls back to the source text when the context has no translation for it.
    return QCoreApplication::translate(m_translateContext.constData(), source.constData());
}
