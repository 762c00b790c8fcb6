// Records built for unit tests: a product with every field the host answers, changed only where
// a test cares, and the host's settlement of tenders as far as the till's tests need it.
import type {
  ProductWithStock,
  TenderRequest,
  TenderSettlement,
} from '../bridge/operations.generated';

// A piece product sold at 150,00 DA with 10 in stock, tracked; `over` sets what the test names.
//   aProduct({ id: 'p-milk', name: 'Lait', sellingPrice: 12000 })
export function aProduct(over: Partial<ProductWithStock> = {}): ProductWithStock {
  const id = over.id ?? 'p-1';
  return {
    id,
    organizationId: 'org-1',
    sku: `SKU-${id}`,
    barcode: null,
    name: id,
    searchText: id,
    description: null,
    categoryId: null,
    brandId: null,
    supplierId: null,
    purchasePrice: 0,
    sellingPrice: 15000,
    vatRateBp: 1900,
    unit: 'PCS',
    minimumStock: 0,
    trackStock: true,
    active: true,
    createdAt: 0,
    updatedAt: 0,
    familyId: null,
    variantSize: null,
    variantColor: null,
    stock: 10000,
    stockStatus: 'OK',
    ...over,
  };
}

// Settles tenders against a total the way the host's checkout does for plain cash and card
// (no credit checks); the rules themselves are the host's, tested in C++.
export function fakeSettlement(total: number, tenders: readonly TenderRequest[]): TenderSettlement {
  const sum = (methods: string[]) =>
    tenders.filter((t) => methods.includes(t.method)).reduce((s, t) => s + t.amount, 0);
  const nonCash = sum(['CARD', 'CREDIT']);
  const cash = sum(['CASH']);
  const onAccount = sum(['CREDIT']);
  if (nonCash > total) {
    return {
      change: 0,
      missing: 0,
      onAccount,
      refusal: {
        code: 'OVERPAYMENT_NON_CASH',
        message: 'Card or credit payments cannot exceed the amount due',
      },
    };
  }
  const due = total - nonCash;
  if (cash < due) {
    return {
      change: 0,
      missing: due - cash,
      onAccount,
      refusal: { code: 'INSUFFICIENT_PAYMENT', message: 'Payment does not cover the total' },
    };
  }
  return { change: cash - due, missing: 0, onAccount, refusal: null };
}
