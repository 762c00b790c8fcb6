// Texts of the products screen and the back-office fields that its Parts do not name.
export const catalogueFr = {
  catalogueFileSaved: 'Fichier enregistré :',
  catalogueManyLabels: 'Imprimer autant d’étiquettes ? Vérifiez le nombre de copies.',
  catalogueLabelsFailed: 'erreur',
  catalogueRowsShown: 'produits affichés',
  catalogueCurrentStock: 'Stock actuel',
  catalogueVariantsOf: 'variantes',
  catalogueNewCategory: 'Nouvelle catégorie',
  catalogueParentCategory: 'Catégorie parente',
};

export const catalogueEn: Record<keyof typeof catalogueFr, string> = {
  catalogueFileSaved: 'File saved:',
  catalogueManyLabels: 'Print that many labels? Check the number of copies.',
  catalogueLabelsFailed: 'error',
  catalogueRowsShown: 'products shown',
  catalogueCurrentStock: 'Current stock',
  catalogueVariantsOf: 'variants',
  catalogueNewCategory: 'New category',
  catalogueParentCategory: 'Parent category',
};

export const catalogueAr: Record<keyof typeof catalogueFr, string> = {
  catalogueFileSaved: 'تم حفظ الملف:',
  catalogueManyLabels: 'طباعة هذا العدد من الملصقات؟ تحقق من عدد النسخ.',
  catalogueLabelsFailed: 'خطأ',
  catalogueRowsShown: 'منتجات معروضة',
  catalogueCurrentStock: 'المخزون الحالي',
  catalogueVariantsOf: 'متغيرات',
  catalogueNewCategory: 'فئة جديدة',
  catalogueParentCategory: 'الفئة الأم',
};
