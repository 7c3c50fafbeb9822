VERSION 4.00
Begin VB.Form frmStock 
   Caption         =   "在庫管理"
   ClientHeight    =   3840
   ClientLeft      =   1080
   ClientTop       =   1500
   ClientWidth     =   6240
   Height          =   4245
   Left            =   1020
   LinkTopic       =   "Form1"
   ScaleHeight     =   3840
   ScaleWidth      =   6240
   Top             =   1155
   Width           =   6360
   Begin VB.Frame fraEdit 
      Caption         =   "商品"
      Height          =   1455
      Left            =   3120
      TabIndex        =   1
      Top             =   120
      Width           =   3015
      Begin VB.TextBox txtName 
         Height          =   300
         Left            =   960
         TabIndex        =   3
         Top             =   360
         Width           =   1935
      End
      Begin VB.TextBox txtCount 
         Height          =   300
         Left            =   960
         TabIndex        =   5
         Top             =   840
         Width           =   855
      End
      Begin VB.Label lblName 
         Caption         =   "品名"
         Height          =   255
         Left            =   120
         TabIndex        =   2
         Top             =   400
         Width           =   735
      End
   End
   Begin VB.CommandButton cmdAdd 
      Caption         =   "追加(&A)"
      Height          =   375
      Left            =   3120
      TabIndex        =   6
      Top             =   1800
      Width           =   1335
   End
   Begin VB.ListBox lstItems 
      Height          =   3375
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   2895
   End
End
Attribute VB_Name = "frmStock"
Attribute VB_Creatable = False
Attribute VB_Exposed = False
Option Explicit

' 画面に表示中の商品一覧
Private mcolItems As Collection

Private Sub Form_Load()
    Set mcolItems = New Collection
    ' 前回保存した在庫を読み込む
    Call LoadStock(App.Path & "\stock.txt", mcolItems)
    Call ShowItems
End Sub

' 追加ボタン：入力された商品を一覧に加える
Private Sub cmdAdd_Click()
    Dim objItem As New CItem
    If Not IsNumeric(txtCount.Text) Then
        MsgBox "数量は数字で入力してください。", vbExclamation
        Exit Sub
    End If
    objItem.Name = txtName.Text
    objItem.Count = CLng(txtCount.Text)
    mcolItems.Add objItem
    Call ShowItems
End Sub

' 一覧を作り直す
Private Sub ShowItems()
    Dim objItem As CItem
    lstItems.Clear
    For Each objItem In mcolItems
        lstItems.AddItem objItem.strLabel()
    Next
End Sub

Private Sub Form_Unload(Cancel As Integer)
    Call SaveStock(App.Path & "\stock.txt", mcolItems)
End Sub
